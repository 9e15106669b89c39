/*
 * Turns the star interactive at creation and inert once Finish::EventCome arrives.
 */
#include "level/base_star.hpp"

#include "level/finish.hpp"

void BaseStar::OnCreate() {
    _interactive = true;
    _subscriptions.emplace_back(Finish::EventCome, Core::Bind<&BaseStar::OnFinish>(this));
}

void BaseStar::OnFinish() {
    _interactive = false;
}
