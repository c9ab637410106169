/*
 * Raises onClick only while the button is interactable, and offers click to callers by name as
 * well.
 */
#include "engine/ui/button.h"

namespace engine::ui {

bool Button::click() {
    if (!isInteractable()) return false;
    onClick.invoke();
    return true;
}

ENGINE_REGISTER(Button)
void Button::describe(Describe<Button>& d) {
    d.base<Selectable>().field("onClick", &Button::onClick).method("click", &Button::click);
}

}  // namespace engine::ui
