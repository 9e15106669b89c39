/*
 * Builds a view for each car of the progress record, lays the views out in a row and slides the
 * row one place per press. OnStart makes the views and replaces a chosen car the row lacks. Slide
 * changes the choice in Game first and moves the row after it, then Refresh brings neighbours and
 * buttons in line with that choice. The chosen index is not stored: CurrentIndex works it out from
 * Game::Car(). Later cars stand to the left, so the row moves right to bring in the next one.
 */
#include "menus/car_selector.hpp"

#include <cmath>
#include <string>

#include "ads/ads_controller.hpp"
#include "audio/audio_controller.hpp"
#include "core/utils/log_event.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/time.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(CarSelector);

namespace {

// The car a view template shows, read from its file: the "_type" of its root's ViewSelectCar.
std::optional<std::int32_t> ViewTypeOf(const Engine::Template& t) {
    // Reads the template's data without making a copy in the world. No value means the root has no
    // ViewSelectCar, and OnStart then leaves the template out.
    const Engine::Json& root = t.Root();
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return std::nullopt;
    for (const auto& c : *components) {
        if (!c.is_object() || c.value("type", "") != "ViewSelectCar") continue;
        auto fields = c.find("fields");
        if (fields == c.end() || !fields->is_object())
            return static_cast<std::int32_t>(Car::BlueJeep);
        auto type = fields->find("_type");
        if (type == fields->end() || !type->is_number_integer())
            return static_cast<std::int32_t>(Car::BlueJeep);  // the view's own default
        return type->get<std::int32_t>();
    }
    return std::nullopt;
}

// Brings an index from either side into 0..n-1; n must not be 0. The second % is there because C++
// keeps the sign: for n = 5, -1 stays -1, becomes 4 and stays 4, while 5 gives 0.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

}  // namespace

void CarSelector::Fields(Engine::FieldList& f) {
    f("_speed", _speed)("_span", _span)("_buttonPrev", _buttonPrev)("_buttonNext", _buttonNext)(
        "_buttonPlay", _buttonPlay)("_buttonBuy", _buttonBuy)("_parentCars", _parentCars)(
        "_prefabsCars", _prefabsCars)("_prefabUnknownCar", _prefabUnknownCar)(
        "_imageBuy", _imageBuy)("_imageShop", _imageShop)("_soundBuy", _soundBuy);
}

void CarSelector::OnCreate() {
    _changeNuts =
        Core::Subscription(Game::EventChangeNuts, Core::Bind<&CarSelector::OnChangeNuts>(this));
    Pelluca::Ads::AdsController::ShowInterst();
    Pelluca::Ads::AdsController::ShowBanner();
}

// An index into _cars, not into the record: a car for which no view could be made has no entry, so
// the two may differ.
int CarSelector::CurrentIndex() const {
    for (std::size_t i = 0; i < _cars.size(); ++i)
        if (const ViewSelectCar* v = _cars[i].Get(); v && v->Type() == Game::Car())
            return static_cast<int>(i);
    return -1;
}

// Tries the templates for this car until a copy carries a ViewSelectCar, then falls back to the
// covered one. Null if that fails too, and OnStart then leaves the car out of the row.
ViewSelectCar* CarSelector::MakeView(::Car type, const ViewTemplates& templates) {
    Engine::Object* parent = _parentCars.Get();
    for (const auto& [shows, t] : templates) {
        if (shows != static_cast<std::int32_t>(type)) continue;
        Engine::Object* o = t->Instantiate(GetWorld(), parent);
        if (auto* view = o ? o->GetComponent<ViewSelectCar>() : nullptr) return view;
        // A copy without the component cannot serve as a view and would otherwise stay in the
        // scene.
        if (o) GetWorld().Destroy(o);
    }
    Engine::Log::Warning("car selector: no view template for the car " +
                         std::string(CarName(type)) + "; it is shown covered");
    Engine::Object* o = _prefabUnknownCar.Instantiate(GetWorld(), parent);
    ViewSelectCar* view = o ? o->GetComponent<ViewSelectCar>() : nullptr;
    if (!view) {
        if (o) GetWorld().Destroy(o);
        return nullptr;
    }
    // The covered template may stand in for several cars, so the copy must be told its own;
    // CurrentIndex finds views by type.
    view->SetType(type);
    return view;
}

void CarSelector::OnStart() {
    if (auto* b = _buttonPrev.Get())
        b->OnClick().AddListener(this, [this] { StartRoutine(Slide(false)); });
    if (auto* b = _buttonNext.Get())
        b->OnClick().AddListener(this, [this] { StartRoutine(Slide(true)); });
    if (auto* b = _buttonBuy.Get()) b->OnClick().AddListener(this, [this] { OnClickBuy(); });

    // Each read once: a broken one is told once, not once per car.
    ViewTemplates templates;
    for (const auto& ref : _prefabsCars)
        if (auto t = ref.Get())
            if (auto type = ViewTypeOf(*t)) templates.emplace_back(*type, std::move(t));
    for (const CarData& record : Game::CarsData())
        if (ViewSelectCar* view = MakeView(record.Type, templates)) _cars.emplace_back(view);

    if (CurrentIndex() < 0 && !_cars.empty()) {
        // A chosen car the row does not have (a record from elsewhere): the first owned one.
        ::Car fallback = _cars.front()->Type();
        for (const CarData& record : Game::CarsData())
            if (record.IsPurchased) {
                fallback = record.Type;
                break;
            }
        Engine::Log::Warning("car selector: the chosen car " + std::string(CarName(Game::Car())) +
                             " is not in the row; " + std::string(CarName(fallback)) +
                             " is chosen");
        // Done before the layout below, which is centred on the chosen car.
        Game::SetCar(fallback);
    }
    const int c = CurrentIndex();
    // The chosen car goes to 0, earlier ones to the right and later ones to the left: with c = 1
    // and _span = 1, cars 0, 1 and 2 stand at 1, 0 and -1.
    for (std::size_t i = 0; i < _cars.size(); ++i)
        if (ViewSelectCar* v = _cars[i].Get())
            v->Owner().SetLocalPosition({_span * static_cast<float>(c - static_cast<int>(i)), 0});
    Refresh();
}

// Keeps the next car left of the middle one and the previous car right of it, so the row has no
// end: with the last of five in the middle, the next is car 0, which stands on the right and is
// moved to -_span. With two cars both neighbours are the same view, and the second test leaves it
// at +_span.
void CarSelector::WrapNeighbours() {
    const int n = static_cast<int>(_cars.size()), c = CurrentIndex();
    if (n == 0 || c < 0) return;
    ViewSelectCar* middle = _cars[c].Get();
    if (!middle) return;
    ViewSelectCar* next = _cars[Wrap(c + 1, n)].Get();
    if (next && middle->Owner().LocalPosition().x < next->Owner().LocalPosition().x)
        next->Owner().SetLocalPosition({-_span, 0});
    ViewSelectCar* prev = _cars[Wrap(c - 1, n)].Get();
    if (prev && middle->Owner().LocalPosition().x > prev->Owner().LocalPosition().x)
        prev->Owner().SetLocalPosition({_span, 0});
}

void CarSelector::Refresh() {
    WrapNeighbours();
    // Slide turns the arrows off, and this turns them on again at its end.
    if (auto* b = _buttonPrev.Get()) b->SetInteractable(true);
    if (auto* b = _buttonNext.Get()) b->SetInteractable(true);
    const CarData* data = Game::CarData();
    const bool owned = data && data->IsPurchased;
    if (auto* b = _buttonPlay.Get()) b->Owner().SetActive(owned);
    Engine::Button* buy = _buttonBuy.Get();
    if (!buy) return;
    const CarConfig* config = Game::CarConfig();
    // The premium car gets no buy button here, owned or not.
    if (Game::Car() == ::Car::Premium || !config || !data) {
        buy->Owner().SetActive(false);
        return;
    }
    // Exactly the price is enough: for a cost of 800, 799 nuts show the shop picture and 800 the
    // buy picture.
    if (auto* image = buy->GetComponent<Engine::UiImage>())
        image->SetSprite(Game::Nuts() < static_cast<std::int64_t>(config->Cost()) ? _imageShop
                                                                                  : _imageBuy);
    if (auto* text = buy->Owner().GetComponentInChildren<Engine::Text>(true))
        text->SetText(std::to_string(config->Cost()));
    buy->Owner().SetActive(!owned);
}

Engine::Routine CarSelector::Slide(bool right) {
    const int n = static_cast<int>(_cars.size()), c = CurrentIndex();
    if (n == 0) co_return;
    // Turned off before the first wait, since a second slide over this one would move the row
    // twice per step.
    if (auto* b = _buttonPrev.Get()) b->SetInteractable(false);
    if (auto* b = _buttonNext.Get()) b->SetInteractable(false);
    if (auto* b = _buttonPlay.Get()) b->Owner().SetActive(false);
    if (auto* b = _buttonBuy.Get()) b->Owner().SetActive(false);

    // With five cars, right from 4 gives Wrap(5, 5) = 0 and left from 0 gives Wrap(-1, 5) = 4. If
    // the chosen car has no view, counting starts from 0.
    const int target = Wrap((c < 0 ? 0 : c) + (right ? 1 : -1), n);
    Engine::Weak<ViewSelectCar> arriving = _cars[target];
    // From here on Game's current car is the arriving one, so the sound and Refresh below already
    // deal with it.
    if (arriving) Game::SetCar(arriving->Type());
    // With two cars the one neighbour cannot wait on both sides: it is put on the side it
    // comes from, or the row would carry it away from the middle for ever.
    if (ViewSelectCar* a = arriving.Get(); a && n > 1) {
        const float x = a->Owner().LocalPosition().x;
        if (right ? x > 0 : x < 0) a->Owner().SetLocalPosition({right ? -_span : _span, 0});
    }
    for (const auto& v : _cars)
        if (ViewSelectCar* view = v.Get()) view->StartRotateWheels(right);

    // The way covered in one physics step, negative when sliding left. The views all get the same
    // shift, so the gaps between them stay.
    const float step =
        _speed * static_cast<float>(Engine::Time::FixedDeltaTime) * (right ? 1.0f : -1.0f);
    for (;;) {
        // Looked up anew after each wait: the view may have gone in the meantime, and then the
        // slide ends early.
        ViewSelectCar* a = arriving.Get();
        if (!a) break;
        // World x, because the parent is placed so that 0 is the middle of the view; the layout
        // positions are local to that parent.
        const float x = a->Owner().Position().x;
        // Also done once the car has passed the middle: a step longer than the margin would
        // jump over it and the row would slide on for ever.
        if (std::abs(x) <= 0.2f || (right ? x > 0 : x < 0)) break;
        co_await Engine::NextPhysicsStep{};
        for (const auto& v : _cars)
            if (ViewSelectCar* view = v.Get()) {
                Engine::Object& o = view->Owner();
                const Engine::Vec2 p = o.Position();
                o.SetPosition({p.x + step, p.y});
            }
    }
    if (const CarConfig* config = Game::CarConfig())
        AudioController::PlaySound(config->Sound(), 1.0f);
    for (const auto& v : _cars) {
        ViewSelectCar* view = v.Get();
        if (!view) continue;
        // The slide sets positions directly, so any speed or tilt a body has picked up is cleared
        // here and the cars come to rest upright.
        if (auto* body = view->GetComponent<Engine::Rigidbody>()) {
            body->SetVelocity({0, 0});
            body->SetAngularVelocity(0);
        }
        view->Owner().SetRotation(0);
        view->StopRotateWheels();
    }
    Refresh();
}

// TryPurchase decides; the sound and the analytics event follow only when it returns true. Refresh
// runs either way, so the buttons match the outcome.
void CarSelector::OnClickBuy() {
    CarData* data = Game::CarData();
    const CarConfig* config = Game::CarConfig();
    if (data && config && Game::TryPurchase(config->Cost(), data->IsPurchased)) {
        if (_soundBuy) AudioController::PlaySound(_soundBuy, 1.0f);
        Analytics::LogEvent::Create("Buy car")
            .Param("Type", std::string(CarName(data->Type)))
            .Param("Description", config->Desc())
            .Send();
    }
    Refresh();
}
