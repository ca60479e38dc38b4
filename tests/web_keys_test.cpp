#include <gtest/gtest.h>

#include "vga/web/page_keys.h"

namespace {

TEST(PageKeys, OnlyKeysThatMakeAKeystrokeEndTheDemo)
{
    const struct {
        const char* key;
        bool keystroke;
    } cases[] = {
        // Keys that type, move or command.
        {"a", true}, {"A", true}, {" ", true}, {"5", true}, {"\xC3\xA9", true},
        {"Enter", true}, {"Escape", true}, {"Tab", true}, {"Backspace", true},
        {"F1", true}, {"ArrowUp", true}, {"Dead", true},
        // Modifiers and locks, by their names now and in older browsers.
        {"Shift", false}, {"Control", false}, {"Alt", false}, {"AltGraph", false},
        {"Meta", false}, {"OS", false}, {"CapsLock", false}, {"NumLock", false},
        {"ScrollLock", false}, {"Fn", false},
        // What the browser cannot name.
        {"Unidentified", false}, {"", false},
        // Only the exact names: other keys may start or differ in case alike.
        {"shift", true}, {"Shift ", true}, {"ShiftLeft", true},
    };

    for (const auto& c : cases)
        EXPECT_EQ(key_makes_keystroke(c.key), c.keystroke) << '"' << c.key << '"';
}

TEST(PageKeys, NoKeyIsNoKeystroke)
{
    EXPECT_FALSE(key_makes_keystroke(nullptr));
}

}  // namespace
