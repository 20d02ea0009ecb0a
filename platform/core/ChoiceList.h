#pragma once
// The one shape of a choice list: rows of {text, value}, in the order the
// combo box shows them. A window fills its combo box with
// platform::fillCombo (Controls.h) and maps the chosen index back with
// choiceValue; the table lives in the core unit that owns the values.
#include <optional>
#include <string>
#include <vector>

namespace platform {

template <typename T>
struct Choice {
    std::string text;
    T value;
};

template <typename T>
using ChoiceList = std::vector<Choice<T>>;

// The value at `index`; none for an index outside the list (-1: nothing chosen).
template <typename T>
std::optional<T> choiceValue(const ChoiceList<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<size_t>(index)].value;
}

// The index of the first row with `value`; -1 when none has it.
template <typename T>
int choiceIndex(const ChoiceList<T>& list, const T& value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].value == value) return static_cast<int>(i);
    return -1;
}

// The texts alone, in order.
template <typename T>
std::vector<std::string> choiceTexts(const ChoiceList<T>& list) {
    std::vector<std::string> out;
    for (const Choice<T>& c : list) out.push_back(c.text);
    return out;
}

} // namespace platform
