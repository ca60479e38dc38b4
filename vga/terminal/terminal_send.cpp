#include "vga/terminal/terminal_send.h"

#include <signal.h>
#include <string.h>

#include "vga/terminal/terminal_signals.h"
#include "vga/terminal/terminal_tty.h"

static const terminal_drawing* drawing;     // where the pieces come from
static const terminal_drawing* piece_from;  // the drawing that made the piece being sent
static code_piece piece;                    // the piece being sent
static size_t piece_sent;                   // how much of it the terminal has taken
static size_t alternate_sent;               // how much of alternate_screen_codes it has taken
static char parting[256];                   // the codes that end the drawings before
static size_t parting_size, parting_sent;   // their size, and how much the terminal has taken
static bool gone;                           // it takes nothing any more
static bool screen_gone;                    // a resize or a stop took the screen: it is drawn afresh

void start_sending(const terminal_drawing* pieces_from)
{
    drawing = piece_from = pieces_from;
    piece.size = piece_sent = 0;
    alternate_sent = 0;
    parting_size = parting_sent = 0;
    gone = screen_gone = false;
    take_signal_news(news_screen_lost | news_output_thrown_away);
}

const terminal_drawing* drawing_in_use()
{
    return drawing;
}

void switch_drawing(const terminal_drawing* to, const terminal_abilities& abilities)
{
    if (to == drawing)
        return;
    // Those of a drawing before it still to go go first.
    memmove(parting, parting + parting_sent, parting_size - parting_sent);
    parting_size -= parting_sent;
    parting_sent = 0;
    const char* codes = drawing->parting();
    size_t size = strlen(codes);
    if (parting_size + size <= sizeof parting) {
        memcpy(parting + parting_size, codes, size);
        parting_size += size;
    }
    drawing = to;
    drawing->start(abilities);
}

// A stop and the continue that follows it, which throw away what the
// terminal has not taken, must not come between a look at what is left to
// send and what is then done with it.
static void hold_job_control(sigset_t* before)
{
    sigset_t job_control;
    sigemptyset(&job_control);
    sigaddset(&job_control, SIGTSTP);
    sigaddset(&job_control, SIGCONT);
    sigprocmask(SIG_BLOCK, &job_control, before);
}

// After a stop nothing made before it is sent: the screen it was for has
// gone, and the codes that took the terminal back went whole. The next
// frame draws afresh, for the continue lost the picture too.
static bool drop_what_a_stop_threw_away()
{
    if (!take_signal_news(news_output_thrown_away))
        return false;
    piece.size = piece_sent = 0;
    alternate_sent = alternate_screen_codes_size;
    parting_sent = parting_size;
    return true;
}

void lose_terminal()
{
    gone = true;
}

bool terminal_gone()
{
    return gone;
}

// Writes what the terminal takes now of bytes from *sent on; false when it
// takes no more for the moment.
static bool send(const char* bytes, size_t size, size_t* sent)
{
    sigset_t before;
    hold_job_control(&before);
    long written = 0;
    if (!drop_what_a_stop_threw_away()) {
        written = write_to_terminal(bytes + *sent, size - *sent);
        if (written > 0)
            *sent += size_t(written);
        // Told before a signal can ask for the give-back.
        note_output(piece_sent < piece.size || alternate_sent < alternate_screen_codes_size
                        || parting_sent < parting_size || drawing->under_way(),
                    alternate_sent > 0);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (written < 0) {
        // No one is left to see the picture or press a key.
        lose_terminal();
        return false;
    }
    return written > 0;
}

void send_what_it_takes()
{
    while (!gone) {
        if (alternate_sent < alternate_screen_codes_size) {
            if (!send(alternate_screen_codes, alternate_screen_codes_size, &alternate_sent))
                return;
            continue;
        }
        if (piece_sent == piece.size && parting_sent < parting_size) {
            if (!send(parting, parting_size, &parting_sent))
                return;
            continue;
        }
        if (piece_sent == piece.size) {
            piece.size = piece_sent = 0;
            // A lost screen is drawn afresh by the next frame.
            if (screen_lost())
                return;
            drawing->next_piece(&piece);
            piece_from = drawing;
            if (piece.size == 0)
                return;
        }
        if (!send(piece.bytes, piece.size, &piece_sent))
            return;
    }
}

bool sending()
{
    return !gone && (alternate_sent < alternate_screen_codes_size || piece_sent < piece.size
                     || parting_sent < parting_size || (drawing->under_way() && !screen_lost()));
}

bool screen_lost()
{
    if (take_signal_news(news_screen_lost))
        screen_gone = true;
    return screen_gone;
}

bool take_lost_screen()
{
    if (!screen_lost())
        return false;
    sigset_t before;
    hold_job_control(&before);
    screen_gone = false;
    if (!drop_what_a_stop_threw_away())
        piece.size = piece_from->unit_end(piece, piece_sent);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return true;
}
