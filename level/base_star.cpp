#include "level/base_star.hpp"

#include "level/finish.hpp"

void BaseStar::OnCreate() {
    _interactive = true;
    Finish::EventCome.Subscribe(Core::Bind<&BaseStar::OnFinish>(this));
}

void BaseStar::OnDestroy() {
    Finish::EventCome.Unsubscribe(Core::Bind<&BaseStar::OnFinish>(this));
}

void BaseStar::OnFinish() {
    _interactive = false;
}
