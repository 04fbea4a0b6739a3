/*
 * Builds a form's controls from its layout on first use, then keeps their stacking order, tab
 * order, focus and lookup by name or index. Property calls, lookups and show() go through
 * ensure_loaded(), so the first touch triggers the load. controls_ owns the controls, while
 * singles_, arrays_, menu_bar_ and focused_ hold plain pointers into it and must be cleaned
 * whenever a control leaves. Removed controls move to the application's graveyard. Handlers may
 * unload or reload the form in mid-call, so code that runs them compares load_generation_ and
 * loaded_ afterwards.
 */
#include "zorpel/forms/form.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "internal.h"
#include "zorpel/forms/application.h"

namespace zorpel::forms {

namespace {

// Menu items are the one kind refused here: they are built from a MenuSpec in add_menu, so their
// case breaks out to the throw. Without a default label, compilers can warn when a new kind has no
// case.
std::unique_ptr<Control> make_control(Form& form, const ControlSpec& design) {
    switch (design.kind) {
        case ControlKind::Label: return std::make_unique<Label>(form, design);
        case ControlKind::TextBox: return std::make_unique<TextBox>(form, design);
        case ControlKind::Button: return std::make_unique<Button>(form, design);
        case ControlKind::CheckBox: return std::make_unique<CheckBox>(form, design);
        case ControlKind::OptionButton: return std::make_unique<OptionButton>(form, design);
        case ControlKind::Frame: return std::make_unique<Frame>(form, design);
        case ControlKind::ListBox: return std::make_unique<ListBox>(form, design);
        case ControlKind::ComboBox: return std::make_unique<ComboBox>(form, design);
        case ControlKind::DriveList: return std::make_unique<DriveList>(form, design);
        case ControlKind::DirList: return std::make_unique<DirList>(form, design);
        case ControlKind::FileList: return std::make_unique<FileList>(form, design);
        case ControlKind::PictureBox: return std::make_unique<PictureBox>(form, design);
        case ControlKind::Timer: return std::make_unique<Timer>(form, design);
        case ControlKind::Spin: return std::make_unique<Spin>(form, design);
        case ControlKind::MenuItem: break;
    }
    throw std::logic_error("form " + form.name() + ": control " + std::string(design.name) +
                           " has a kind that needs a menu row");
}

// Shared by the constructor, ensure_loaded and unload, so that a form starts from its design each
// time. Fields not set here, such as visible and enabled, take the defaults of State.
Form::State initial_state(const FormSpec& design) {
    Form::State state;
    state.caption = std::string(design.caption);
    state.left = design.col;
    state.top = design.row;
    state.width = design.width;
    state.height = design.height;
    state.back = design.back;
    state.fore = design.fore;
    state.border = design.border;
    return state;
}

// Names a control for error messages: "item" with index 3 gives "item(3)", and with kNotArray just
// "item".
std::string describe(std::string_view name, int index) {
    std::string out(name);
    if (index != kNotArray) out += "(" + std::to_string(index) + ")";
    return out;
}

}  // namespace

// Builds no controls; that waits for ensure_loaded. The state is taken from the parameter, not
// from layout_, so it does not depend on the order in which the members are initialised.
Form::Form(Application& app, const Layout& layout, std::function<void(Form&)> installer)
    : app_(app),
      layout_(layout),
      name_(layout.form.name),
      installer_(std::move(installer)),
      state_(initial_state(layout.form)) {}

Form::~Form() = default;

// --- loading

void Form::ensure_loaded() {
    if (loaded_) return;
    // Set before build(), because build() calls find(), which calls ensure_loaded() again; with
    // the flag still false that would recurse without end.
    loaded_ = true;
    ++load_generation_;
    // Must come before build(): add_control and add_menu read the form's colours from state_.
    state_ = initial_state(layout_.form);
    build();
    // Behaviours are attached before the installer runs, but their created() calls wait until
    // after it, so they see the handlers it has set.
    for (auto& c : controls_)
        if (auto b = app_.make_behaviour(c->kind())) c->set_behaviour(std::move(b));
    if (installer_) installer_(*this);
    const auto generation = load_generation_;
    // Walks by index and rereads the size, since created() may add controls or unload the form,
    // which would break iterators. The generation check also stops the walk if the form was
    // unloaded and loaded again meanwhile.
    for (std::size_t i = 0; i < controls_.size() && load_generation_ == generation && loaded_;
         ++i) {
        Control& c = *controls_[i];
        if (c.behaviour()) c.behaviour()->created(c);
        if (c.kind() == ControlKind::Timer || c.kind() == ControlKind::Spin) app_.timer_changed(c);
    }
    mark_dirty();
    if (on_load && loaded_ && load_generation_ == generation) {
        // Calls a copy, so that a handler which replaces or clears on_load does not destroy the
        // function it is running in.
        auto f = on_load;
        f();
    }
}

void Form::load() {
    ensure_loaded();
}

void Form::build() {
    // Rows are added in layout order, and a container or parent menu must come before whatever
    // names it.
    for (const ControlSpec& design : layout_.controls) add_control(design);
    // SIZE_MAX means "at the end": add_menu cuts it down to the length of the list.
    for (const MenuSpec& design : layout_.menus) add_menu(design, SIZE_MAX);
}

Control& Form::add_control(const ControlSpec& row) {
    // A copy, because inherited colours are filled in below and the layout row must stay as
    // designed for the next load.
    ControlSpec design = row;
    Control* container = nullptr;
    if (!design.parent.empty()) {
        container = find(design.parent);
        if (!container || (container->kind() != ControlKind::Frame &&
                           container->kind() != ControlKind::PictureBox))
            throw std::logic_error(
                "form " + name_ + ": control " + describe(design.name, design.index) + " names " +
                std::string(design.parent) + ", which is no frame or picture box above it");
    }
    // An inherited colour becomes a plain number here, before the control is made. With kInherit
    // in a frame whose back colour is 7, the control gets 7; outside a container it gets the
    // form's colour.
    const int parent_back = container ? container->back_color() : state_.back;
    const int parent_fore = container ? container->fore_color() : state_.fore;
    if (design.back == kInherit) design.back = parent_back;
    if (design.fore == kInherit) design.fore = parent_fore;
    // The name and index together must be unique, so elements 0 and 1 of one array may share a
    // name.
    if (find(design.name, design.index))
        throw std::logic_error("form " + name_ + ": control " +
                               describe(design.name, design.index) + " appears twice");
    auto control = make_control(*this, design);
    // The reference stays good after the move below and when controls_ grows, because only the
    // unique_ptr moves, not the control. The lookup tables rely on this.
    Control& ref = *control;
    ref.set_container(container);
    controls_.push_back(std::move(control));
    if (design.index == kNotArray) {
        singles_.emplace(std::string(design.name), &ref);
    } else {
        // The first element with this name creates a null slot, which the next line fills; later
        // elements join the same array.
        auto& array = arrays_[std::string(design.name)];
        if (!array) array = std::make_unique<ControlArray>(std::string(design.name));
        array->elements_[design.index] = &ref;
        ref.set_array(array.get());
    }
    return ref;
}

// Position counts among the siblings under the same parent, not among all the form's menus.
MenuItem& Form::add_menu(const MenuSpec& design, std::size_t position) {
    if (find(design.name, design.index))
        throw std::logic_error("form " + name_ + ": menu " + describe(design.name, design.index) +
                               " appears twice");
    MenuItem* parent = nullptr;
    if (!design.parent.empty()) {
        Control* p = find(design.parent);
        if (!p || p->kind() != ControlKind::MenuItem)
            throw std::logic_error("form " + name_ + ": menu " +
                                   describe(design.name, design.index) + " names " +
                                   std::string(design.parent) + ", which is no menu above it");
        parent = static_cast<MenuItem*>(p);
    }
    auto item = std::make_unique<MenuItem>(*this, design);
    MenuItem& ref = *item;
    // Menu items take the form's colours even when they sit under another item.
    ref.back_ = state_.back;
    ref.fore_ = state_.fore;
    ref.parent_ = parent;
    auto& list = parent ? parent->items_ : menu_bar_;
    // With three siblings, position 1 inserts after the first, while SIZE_MAX becomes 3 and
    // appends.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(position, list.size())), &ref);
    // Menu items are owned by controls_ like other controls; the bar and the parent's items_ only
    // point to them.
    controls_.push_back(std::move(item));
    if (design.index == kNotArray) {
        singles_.emplace(std::string(design.name), &ref);
    } else {
        auto& array = arrays_[std::string(design.name)];
        if (!array) array = std::make_unique<ControlArray>(std::string(design.name));
        array->elements_[design.index] = &ref;
        ref.set_array(array.get());
    }
    return ref;
}

void Form::clear_controls() {
    // The application is told about all the controls while they are still owned here, before the
    // first one is moved away.
    for (auto& c : controls_) app_.control_destroyed(*c);
    // The controls are parked, not deleted, since the call may come from a handler of one of them,
    // which still has to return through its own object.
    auto& grave = app_.impl().graveyard;
    for (auto& c : controls_) grave.push_back(std::move(c));
    controls_.clear();
    // These all hold plain pointers to the controls just given up, so none may keep its old value.
    menu_bar_.clear();
    arrays_.clear();
    singles_.clear();
    focused_ = nullptr;
    losing_focus_ = nullptr;
}

void Form::unload() {
    if (!loaded_) return;
    // Lets the check after the handler notice that the form was unloaded and then loaded again,
    // when loaded_ alone would be true.
    const auto generation = load_generation_;
    if (on_unload) {
        // The handler runs from a copy and with the controls still in place, so it can read their
        // last values.
        auto f = on_unload;
        f();
    }
    if (!loaded_ || generation != load_generation_) return;  // the handler unloaded it already
    if (state_.visible) {
        state_.visible = false;
        app_.form_hidden(*this);
    }
    clear_controls();
    // Cleared before form_unloaded, so the application sees the form as unloaded. A modal show()
    // waiting on this form also ends on this flag.
    loaded_ = false;
    state_ = initial_state(layout_.form);
    app_.form_unloaded(*this);
    mark_dirty();
}

// --- properties

const std::string& Form::caption() {
    ensure_loaded();
    return state_.caption;
}
void Form::set_caption(std::string_view caption) {
    ensure_loaded();
    if (state_.caption != caption) {
        state_.caption = std::string(caption);
        mark_dirty();
    }
}
int Form::left() {
    ensure_loaded();
    return state_.left;
}
int Form::top() {
    ensure_loaded();
    return state_.top;
}
int Form::width() {
    ensure_loaded();
    return state_.width;
}
int Form::height() {
    ensure_loaded();
    return state_.height;
}
// Width and height stay as they are when not given, and are at least 1 when given: a width of 0 or
// -5 becomes 1.
void Form::move(int left, int top, std::optional<int> width, std::optional<int> height) {
    ensure_loaded();
    state_.left = left;
    state_.top = top;
    if (width) state_.width = std::max(1, *width);
    if (height) state_.height = std::max(1, *height);
    mark_dirty();
}
int Form::back_color() {
    ensure_loaded();
    return state_.back;
}
void Form::set_back_color(int colour) {
    ensure_loaded();
    // Keeps the low four bits, so the colour stays within 0 to 15: 17 is stored as 1.
    state_.back = colour & 0x0f;
    mark_dirty();
}
int Form::fore_color() {
    ensure_loaded();
    return state_.fore;
}
void Form::set_fore_color(int colour) {
    ensure_loaded();
    state_.fore = colour & 0x0f;
    mark_dirty();
}
Border Form::border() {
    ensure_loaded();
    return state_.border;
}
bool Form::visible() {
    ensure_loaded();
    return state_.visible;
}
bool Form::enabled() {
    ensure_loaded();
    return state_.enabled;
}
void Form::set_enabled(bool enabled) {
    ensure_loaded();
    if (state_.enabled != enabled) {
        state_.enabled = enabled;
        mark_dirty();
    }
}

void Form::mark_dirty() {
    app_.mark_dirty();
}

// Drawing and mouse hit-testing both walk controls_ in order, so its order
// is the stacking order; a container stays before the controls inside it.
void Form::bring_to_front(Control& control) {
    // True for the control itself and for whatever sits inside it at any depth. With A, F, x
    // (inside F) and B, raising F gives A, B, F, x: both groups keep their inner order, so F still
    // precedes x. The new order also decides ties in tab_order and which button cancel_button
    // finds first.
    auto inside = [&control](const Control& c) {
        for (const Control* k = &c; k; k = k->container())
            if (k == &control) return true;
        return false;
    };
    // In place: a loop that is walking controls_ keeps a valid buffer.
    std::stable_partition(controls_.begin(), controls_.end(),
                          [&inside](const std::unique_ptr<Control>& c) { return !inside(*c); });
    mark_dirty();
}

std::pair<int, int> Form::screen_origin() const {
    const auto client = detail::form_client(*this);
    // Row comes first, then column.
    return {client.row, client.col};
}

// --- methods

void Form::show(ShowMode mode) {
    ensure_loaded();
    // Read after ensure_loaded, which may itself raise the number.
    const auto generation = load_generation_;
    state_.visible = true;
    app_.form_shown(*this);
    // Focus moves only if no control has it or its holder can no longer take it; the search then
    // starts after that holder, or at the first control if there is none.
    if (!focused_ || !focused_->can_take_focus()) {
        if (Control* first = next_in_tab_order(focused_)) move_focus(first);
    }
    // A form already in a modal wait is shown again without starting a second wait, so
    // modal_depth_ is 0 or 1.
    if (mode != ShowMode::Modal || modal_depth_ > 0) return;
    // The focus handlers above may have hidden or unloaded the form, in which case there is
    // nothing to wait for.
    if (!loaded_ || generation != load_generation_ || !state_.visible) return;
    // The destructor takes the form off the modal stack even if a handler throws out of run_until.
    // It erases by value, so the form need not be on top at that moment.
    struct ModalScope {
        Form& form;
        explicit ModalScope(Form& f) : form(f) {
            ++form.modal_depth_;
            form.app_.impl().modal_stack.push_back(&form);
        }
        ~ModalScope() {
            --form.modal_depth_;
            auto& stack = form.app_.impl().modal_stack;
            stack.erase(std::remove(stack.begin(), stack.end(), &form), stack.end());
            form.mark_dirty();
        }
    } scope(*this);
    // Blocks until the form is hidden, unloaded or reloaded. The generation catches an unload and
    // new load that both happen between two tests of the condition.
    app_.run_until([this, generation] {
        return !loaded_ || generation != load_generation_ || !state_.visible;
    });
}

// The controls and their values stay loaded. Clearing visible is also what ends a modal show().
void Form::hide() {
    ensure_loaded();
    if (!state_.visible) return;
    state_.visible = false;
    app_.form_hidden(*this);
    mark_dirty();
}

void Form::refresh() {
    ensure_loaded();
    app_.repaint();
}

// --- controls

Control* Form::find(std::string_view name, int index) {
    // Safe to call from build(), as loaded_ is already set by then.
    ensure_loaded();
    // Without an index only single controls are searched, so the bare name of an array gives null.
    if (index == kNotArray) {
        const auto single = singles_.find(name);
        return single != singles_.end() ? single->second : nullptr;
    }
    const auto array = arrays_.find(name);
    if (array == arrays_.end()) return nullptr;
    const auto element = array->second->elements_.find(index);
    return element != array->second->elements_.end() ? element->second : nullptr;
}

Control& Form::control(std::string_view name, int index) {
    if (Control* c = find(name, index)) return *c;
    // Tells a caller who forgot the index apart from one who used an unknown name; both get
    // std::out_of_range.
    if (index == kNotArray && arrays_.count(name))
        throw std::out_of_range("form " + name_ + ": " + std::string(name) +
                                " is a control array; give the element's index");
    throw std::out_of_range("form " + name_ + " has no control " + describe(name, index));
}

// Backs the typed lookups below. A missing control throws std::out_of_range from control(), and
// one of another class throws std::logic_error, as when text_box() names a label.
template <class T>
T& Form::typed(std::string_view name, int index, ControlKind kind) {
    Control& c = control(name, index);
    if (auto* typed = dynamic_cast<T*>(&c)) return *typed;
    (void)kind;
    throw std::logic_error("form " + name_ + ": control " + describe(name, index) +
                           " is of another kind");
}

Label& Form::label(std::string_view n, int i) {
    return typed<Label>(n, i, ControlKind::Label);
}
TextBox& Form::text_box(std::string_view n, int i) {
    return typed<TextBox>(n, i, ControlKind::TextBox);
}
Button& Form::button(std::string_view n, int i) {
    return typed<Button>(n, i, ControlKind::Button);
}
CheckBox& Form::check_box(std::string_view n, int i) {
    return typed<CheckBox>(n, i, ControlKind::CheckBox);
}
OptionButton& Form::option_button(std::string_view n, int i) {
    return typed<OptionButton>(n, i, ControlKind::OptionButton);
}
Frame& Form::frame(std::string_view n, int i) {
    return typed<Frame>(n, i, ControlKind::Frame);
}
ListBox& Form::list_box(std::string_view n, int i) {
    return typed<ListBox>(n, i, ControlKind::ListBox);
}
ComboBox& Form::combo_box(std::string_view n, int i) {
    return typed<ComboBox>(n, i, ControlKind::ComboBox);
}
DriveList& Form::drive_list(std::string_view n, int i) {
    return typed<DriveList>(n, i, ControlKind::DriveList);
}
DirList& Form::dir_list(std::string_view n, int i) {
    return typed<DirList>(n, i, ControlKind::DirList);
}
FileList& Form::file_list(std::string_view n, int i) {
    return typed<FileList>(n, i, ControlKind::FileList);
}
PictureBox& Form::picture_box(std::string_view n, int i) {
    return typed<PictureBox>(n, i, ControlKind::PictureBox);
}
Timer& Form::timer(std::string_view n, int i) {
    return typed<Timer>(n, i, ControlKind::Timer);
}
Spin& Form::spin(std::string_view n, int i) {
    return typed<Spin>(n, i, ControlKind::Spin);
}
MenuItem& Form::menu(std::string_view n, int i) {
    return typed<MenuItem>(n, i, ControlKind::MenuItem);
}

// The array sits behind a unique_ptr, so the reference survives new arrays being added, but not an
// unload, which clears arrays_.
ControlArray& Form::array(std::string_view name) {
    ensure_loaded();
    auto it = arrays_.find(name);
    if (it == arrays_.end())
        throw std::out_of_range("form " + name_ + " has no control array " + std::string(name));
    return *it->second;
}

Control& Form::load_element(std::string_view name, int index) {
    ControlArray& arr = array(name);
    // Loading an index that exists returns that element unchanged.
    if (auto it = arr.elements_.find(index); it != arr.elements_.end()) return *it->second;
    // The lowest element is the model for the new one. There is one to find, because
    // unload_element refuses to remove designed elements.
    Control& base = *arr.elements_.begin()->second;
    Control* created = nullptr;
    if (base.kind() == ControlKind::MenuItem) {
        auto& base_item = static_cast<MenuItem&>(base);
        // After the nearest lower element, else before the lowest one.
        Control* before = nullptr;
        for (auto& [i, c] : arr.elements_)
            if (i < index) before = c;
        auto& list = base_item.parent_ ? base_item.parent_->items_ : menu_bar_;
        std::size_t position = 0;
        Control* anchor = before ? before : &base;
        auto it = std::find(list.begin(), list.end(), anchor);
        // With elements 0 and 2 at places 3 and 5, new index 1 follows element 0 and gets 3 + 1 =
        // 4. An index below the lowest takes the lowest one's own place, 3.
        position = static_cast<std::size_t>(it - list.begin()) + (before ? 1 : 0);
        MenuSpec design{base.name(),
                        base_item.parent_ ? std::string_view(base_item.parent_->name()) : "", "", 0,
                        index};
        MenuItem& item = add_menu(design, position);
        item.copy_from(base);
        created = &item;
    } else {
        ControlSpec design{base.name(), base.kind(), ""};
        design.index = index;
        design.back = base.back_color();
        design.fore = base.fore_color();
        auto control = make_control(*this, design);
        created = control.get();
        created->set_container(base.container());
        // Goes to the end of controls_, so on top of the stacking order and after its container.
        controls_.push_back(std::move(control));
        created->copy_from(base);
        arr.elements_[index] = created;
        created->set_array(&arr);
        // The new control goes last in the tab order: if the highest index is 7 it gets 8, and if
        // all are -1 it gets 0. This runs after copy_from so that a copied index cannot remain.
        int last_tab = -1;
        for (auto& c : controls_) last_tab = std::max(last_tab, c->tab_index());
        created->tab_index_ = last_tab + 1;
        // The same behaviour and timer steps that ensure_loaded performs for designed controls.
        // The installer is not run again, so handlers come only from what copy_from or the caller
        // sets.
        if (auto b = app_.make_behaviour(created->kind())) {
            created->set_behaviour(std::move(b));
            created->behaviour()->created(*created);
        }
        if (created->kind() == ControlKind::Timer || created->kind() == ControlKind::Spin)
            app_.timer_changed(*created);
    }
    // A new element starts hidden whatever its model shows, so the caller can place it before
    // making it visible.
    created->visible_ = false;
    mark_dirty();
    return *created;
}

void Form::unload_element(std::string_view name, int index) {
    ControlArray& arr = array(name);
    auto it = arr.elements_.find(index);
    // Removing an index that is not there does nothing.
    if (it == arr.elements_.end()) return;
    // Designed elements stay; only those added by load_element can go. If the layout has element 0
    // and the program loaded 1 and 2, a call for 0 returns here without an error.
    for (const ControlSpec& design : layout_.controls)
        if (design.name == name && design.index == index) return;
    for (const MenuSpec& design : layout_.menus)
        if (design.name == name && design.index == index) return;
    Control* victim = it->second;
    // The pointer was saved first, as the iterator is dead after this. The steps below remove the
    // other plain pointers before the control is given up.
    arr.elements_.erase(it);
    if (victim->kind() == ControlKind::MenuItem) {
        auto* item = static_cast<MenuItem*>(victim);
        auto& list = item->parent_ ? item->parent_->items_ : menu_bar_;
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    if (Control* container = victim->container()) {
        auto& kids = container->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), victim), kids.end());
    }
    // Focus is dropped without raising a lost-focus event on the control that is going away.
    if (focused_ == victim) focused_ = nullptr;
    app_.control_destroyed(*victim);
    auto pos = std::find_if(controls_.begin(), controls_.end(),
                            [victim](const auto& c) { return c.get() == victim; });
    // Parked for the same reason as in clear_controls: the element may be removing itself from its
    // own handler. The empty slot left behind is erased next.
    app_.impl().graveyard.push_back(std::move(*pos));
    controls_.erase(pos);
    mark_dirty();
}

// Returns a copy in stacking order, menu items included, so the caller can walk it while controls
// are added or removed.
std::vector<Control*> Form::controls() {
    ensure_loaded();
    std::vector<Control*> out;
    out.reserve(controls_.size());
    for (auto& c : controls_) out.push_back(c.get());
    return out;
}

const std::vector<MenuItem*>& Form::menu_bar() {
    ensure_loaded();
    return menu_bar_;
}

// --- focus

Control* Form::active_control() {
    ensure_loaded();
    return focused_;
}

std::vector<Control*> Form::tab_order() {
    ensure_loaded();
    std::vector<Control*> out;
    for (auto& c : controls_)
        if (c->focusable()) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](const Control* a, const Control* b) {
        // Negative tab indexes sort last: 2, -1, 0 come out as 0, 2, -1. Equal ones keep their
        // order in controls_, thanks to the stable sort.
        const int ta = a->tab_index() < 0 ? INT_MAX : a->tab_index();
        const int tb = b->tab_index() < 0 ? INT_MAX : b->tab_index();
        return ta < tb;
    });
    return out;
}

Control* Form::next_in_tab_order(Control* from, bool backwards) {
    const auto order = tab_order();
    if (order.empty()) return nullptr;
    // A group is the option buttons that share a container, or that all have none. A selected
    // button that cannot take focus does not count, so the group can still be entered through
    // another.
    auto selected_sibling = [&](const Control* c) {
        for (const Control* o : order)
            if (o != c && o->kind() == ControlKind::OptionButton &&
                o->container() == c->container() && o->value() != 0 && o->can_take_focus())
                return true;
        return false;
    };
    auto eligible = [&](Control* c) {
        if (!c->can_take_focus()) return false;
        // Tab enters an option group at its selected button.
        if (c->kind() == ControlKind::OptionButton && c->value() == 0 && selected_sibling(c))
            return false;
        return true;
    };
    const int n = static_cast<int>(order.size());
    int pos = -1;
    for (int i = 0; i < n; ++i)
        if (order[static_cast<std::size_t>(i)] == from) pos = i;
    // When from is null or not in the list, the start is chosen so that the first step lands on
    // the first control, or on the last when going backwards.
    if (pos < 0) pos = backwards ? 0 : n - 1;
    // Runs n steps, so from itself is tried last and is returned if it is the only choice. Adding
    // n * 2 keeps the remainder from going negative: with n = 5, pos 0 and step 1, (0 - 1 + 10) %
    // 5 = 4.
    for (int step = 1; step <= n; ++step) {
        const int i = backwards ? (pos - step + n * 2) % n : (pos + step) % n;
        Control* c = order[static_cast<std::size_t>(i)];
        if (eligible(c)) return c;
    }
    return nullptr;
}

void Form::move_focus(Control* to) {
    // Counted even if the focus does not change. A lost-focus handler that asks for the control
    // losing focus returns on the next line, yet the raised number cancels the outer move and the
    // focus stays put.
    ++focus_serial_;
    if (to == focused_) return;
    if (losing_focus_) {
        // A LostFocus handler sends the focus elsewhere: it goes there at once.
        focused_ = to;
        mark_dirty();
        if (to) to->raise_got_focus();
        return;
    }
    Control* from = focused_;
    const auto serial = focus_serial_;
    const auto generation = load_generation_;
    if (from) {
        // Marks the handler's run, so a nested move_focus takes the short path above; the
        // destructor clears the marks even if the handler throws.
        struct Losing {
            Form& form;
            Losing(Form& f, Control* c, Control* target) : form(f) {
                form.losing_focus_ = c;
                form.focus_target_ = target;
            }
            ~Losing() {
                form.losing_focus_ = nullptr;
                form.focus_target_ = nullptr;
            }
        } losing(*this, from, to);
        from->raise_lost_focus();
        // Moving from A to B, if A's handler moves to C, the nested call has already focused C and
        // raised the number, so B never gets the focus.
        if (focus_serial_ != serial || generation != load_generation_ || !loaded_) return;
    }
    // Set before the got-focus handler runs, so that active_control() already gives the new
    // control there.
    focused_ = to;
    mark_dirty();
    if (to) to->raise_got_focus();
}

// Takes the first match in stacking order, passing over disabled and hidden buttons. It does not
// load the form, so an unloaded one gives null.
Button* Form::cancel_button() {
    for (auto& c : controls_)
        if (c->kind() == ControlKind::Button) {
            auto* b = static_cast<Button*>(c.get());
            if (b->is_cancel() && b->effectively_enabled() && b->effectively_visible()) return b;
        }
    return nullptr;
}

// Searches by the same rules as cancel_button.
Button* Form::default_button() {
    for (auto& c : controls_)
        if (c->kind() == ControlKind::Button) {
            auto* b = static_cast<Button*>(c.get());
            if (b->is_default() && b->effectively_enabled() && b->effectively_visible()) return b;
        }
    return nullptr;
}

// Only the value 1 counts as checked. A name that is missing or not a check box throws, as it does
// in set_checked.
bool checked(Form& form, std::string_view name) {
    return form.check_box(name).value() == 1;
}
void set_checked(Form& form, std::string_view name, bool on) {
    form.check_box(name).set_value(on ? 1 : 0);
}

}  // namespace zorpel::forms
