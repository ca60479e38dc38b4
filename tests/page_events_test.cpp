#include <gtest/gtest.h>

#include "vga/web/page_events.h"

namespace {

TEST(page_events, only_keys_that_make_a_keystroke_end_the_demo)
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
        {"Unidentified", false}, {"", false}, {nullptr, false},
        // Only the exact names: other keys may start or differ in case alike.
        {"shift", true}, {"Shift ", true}, {"ShiftLeft", true},
    };

    for (const auto& c : cases) {
        const char* shown = c.key ? c.key : "(none)";
        EXPECT_EQ(key_makes_keystroke(c.key), c.keystroke) << '"' << shown << '"';
        display_events events = {};
        take_page_event(page_event_key, c.key, 65, &events);
        ASSERT_EQ(events.key_count, c.keystroke ? 1 : 0) << '"' << shown << '"';
        if (c.keystroke) {
            EXPECT_EQ(events.keys[0], 65) << '"' << shown << '"';
        }
    }
}

TEST(page_events, a_click_or_a_tap_is_enter_and_nothing_is_nothing)
{
    display_events events = {};
    take_page_event(page_event_click, nullptr, 0, &events);
    take_page_event(page_event_none, "a", 65, &events);
    ASSERT_EQ(events.key_count, 1);
    EXPECT_EQ(events.keys[0], 0x1C0D);  // Enter's scan code and character, as the BIOS gives it
    EXPECT_FALSE(events.closed);
}

}  // namespace
