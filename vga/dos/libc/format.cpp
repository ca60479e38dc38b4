// Formatting for messages, with the few conversions they use.
#include <stdarg.h>
#include <stdio.h>

// Text going into a bounded buffer; length counts what would have fitted.
struct text_out {
    char* out;
    size_t size;
    size_t length;
};

static void put(text_out* text, char c)
{
    // Keeps the last byte free for the terminator; with size 0 nothing is stored.
    if (text->length + 1 < text->size)
        text->out[text->length] = c;
    ++text->length;
}

static void put_unsigned(text_out* text, unsigned value)
{
    // Enough for the largest 32-bit value, 4294967295. Digits come out lowest first and are put in
    // reverse.
    char digits[10];
    int count = 0;
    // The body runs at least once, so that 0 gives one digit.
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
        put(text, digits[--count]);
}

static void put_signed(text_out* text, int value)
{
    if (value < 0) {
        put(text, '-');
        // Negated as unsigned, since -2147483648 has no positive int.
        put_unsigned(text, 0u - static_cast<unsigned>(value));
    } else {
        put_unsigned(text, static_cast<unsigned>(value));
    }
}

int vsnprintf(char* out, size_t size, const char* format, va_list args)
{
    text_out text = {out, size, 0};
    for (const char* f = format; *f != '\0'; ++f) {
        if (*f != '%') {
            put(&text, *f);
            continue;
        }
        switch (*++f) {
        case 's':
            for (const char* s = va_arg(args, const char*); *s != '\0'; ++s)
                put(&text, *s);
            break;
        case 'd':
            put_signed(&text, va_arg(args, int));
            break;
        case 'u':
            put_unsigned(&text, va_arg(args, unsigned));
            break;
        case '\0':  // a lone % ends the format
            // Steps back so that the loop's own increment lands on the terminator and not past it.
            --f;
            break;
        default:  // %% and anything unknown: the character itself
            put(&text, *f);
            break;
        }
    }
    // Ends the text where it stopped or in the last byte: "abcdef" with size 4 leaves "abc" and
    // returns 6, so a caller must limit the result before using it as an index.
    if (size != 0)
        out[text.length < size ? text.length : size - 1] = '\0';
    return int(text.length);
}

int snprintf(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int length = vsnprintf(out, size, format, args);
    va_end(args);
    return length;
}
