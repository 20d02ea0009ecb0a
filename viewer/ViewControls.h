#pragma once
// Setting the viewer's choice controls from code as the class library does:
// the index is clamped to the items and the handler runs only when the
// choice changes.
#include "platform/gui/RadioGroup.h"

#include <algorithm>

namespace terrazoom {

inline void chooseItem(platform::TRadioGroup* group, int index) {
    index = std::clamp(index, -1, group->count() - 1);
    if (group->ItemIndex() == index) return;
    group->setItemIndex(index);
    if (group->OnClick) group->OnClick();
}

} // namespace terrazoom
