/*
 * Runs the game in a terminal, with keys coming in and the view model going out as characters. The
 * constructor settles one of two modes for the object's life: ncurses on the terminal device when
 * stdin is a terminal and a screen opens, otherwise keys from stdin and plain printed lines. Poll
 * waits for the next frame and hands the keys it reads to Key, which uses model_ to decide whether
 * they drive, turn the garage camera or move the focus. Draw shows the model it is given, with the
 * lines Log has kept. Quitting, ended input and a caught signal reach the caller as false from
 * Poll.
 */
#include "TerminalFront.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>

#include "AsciiText.h"
#include "MapCells.h"
#include "platform/Engine.h"

// ncurses defines macros with common names (erase, clear, move, timeout): last.
#include <curses.h>

namespace kh::app {

namespace {

constexpr double kFrame = 0.02;  // one physics step a frame
constexpr double kDraw = 0.04;   // 25 drawings a second
// An upper limit: Draw gives the log a quarter of the screen's rows when that is less, so 24 rows
// leave it 6.
constexpr int kLogRows = 7;
constexpr const char* kDriveHelp = "W/S throttle steps  A/D steer steps  Space straight  R reset  P pause  Q quit";
constexpr const char* kPauseHelp = "PAUSED: P resume, R retry, X exit";
constexpr const char* kMenuHelp = "arrows/Tab move  Enter press  Esc back  Q quit";
constexpr const char* kSliderHelp = "Left/Right move the slider  Up/Down/Tab move  Esc back  Q quit";
constexpr const char* kGarageHelp =
    "arrows/Tab move  Enter press  , . turn the truck  + - zoom  R turn by itself  Esc back  Q quit";
constexpr float kOrbitPixels = 60;  // one key's turn of the garage camera, as a finger's drag

// A handler may do little more than set a flag of this type; Poll's loop reads it between waits.
volatile std::sig_atomic_t g_stop = 0;
void OnStop(int) { g_stop = 1; }

// Ctrl-C, a hang-up or a kill ends the loop, so the terminal is put back as it was.
struct StopSignals {
    struct sigaction saved[3];
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    StopSignals() {
        // The signal also interrupts a waiting poll(), so Poll sees g_stop at once instead of at
        // the end of its wait.
        struct sigaction a {};
        a.sa_handler = OnStop;
        sigemptyset(&a.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &a, &saved[i]);
    }
    ~StopSignals() {
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &saved[i], nullptr);
    }
};
StopSignals* g_signals = nullptr;

// Starts at 1 because ncurses keeps pair 0 for the terminal's default colours.
enum Pair : short { kGround = 1, kRoad, kWater, kRock, kMark, kArmed, kCoin, kCar, kTruck, kCargo, kPickup, kStatus };

// A character without a case of its own takes the truck's pair, which is how its slanted arrow
// shapes get their colour.
short PairFor(char c) {
    switch (c) {
        case '.': return kGround;
        case '#': return kRoad;
        case '~': return kWater;
        case '^': return kRock;
        case 'o':
        case 'F': return kMark;
        case '@':
        case '*': return kArmed;
        case '$': return kCoin;
        case 'T':
        case 'C': return kCar;
        case '+': return kCargo;
        case 'P': return kPickup;
        default: return kTruck;
    }
}

// The word over the map: the overlay's own title (a win or a loss says which).
std::string OverlayWord(const ViewModel& m) {
    switch (m.overlay) {
        case Overlay::Pause: return kPauseHelp;
        case Overlay::StartPanel: return "READY: Enter starts";
        case Overlay::Revive:
        case Overlay::GameOver:
        case Overlay::Loading: return m.screen.heading;
        case Overlay::None: break;
    }
    return "";
}

// The optional parts are added only when the model has them, and Draw cuts the line at the
// screen's width. Throttle and steer are signed fractions, so a throttle of 0.5 reads as gas +50%.
std::string Status(const ViewModel& m, const KeyboardDriver& held) {
    const HudView& h = m.hud;
    std::string s = fmt::format("clock {}  speed {:.0f} km/h  resets {}  {}  gas {:+.0f}% steer {:+.0f}%",
                                h.clock.empty() ? "-" : h.clock, h.speedKmh, h.resetsLeft,
                                h.load.empty() ? "no load" : h.load, held.throttle() * 100, held.steer() * 100);
    if (!h.lap.empty()) s += "  lap " + h.lap;
    if (!h.position.empty()) s += "  pos " + h.position;
    if (h.hasTarget) s += fmt::format("  next {:.0f} m", h.targetMetres);
    if (h.arrowShown) s += fmt::format(", arrow {:+.0f} deg", h.arrowBearing);
    return s;
}

// The HUD's line under the status: its word of the moment, else the on-screen steering the
// settings chose (the keys drive whichever it is) and the mission.
std::string HudLine(const ViewModel& m) {
    const HudView& h = m.hud;
    if (!h.message.empty()) {
        std::string word = h.message;
        // A newline would make curses clear the rest of the row and go on in the next one, over
        // the map.
        std::replace(word.begin(), word.end(), '\n', ' ');
        return ">> " + word;
    }
    return fmt::format("on-screen steering: {}   {}", h.steering, h.mission);
}

}  // namespace

TerminalFront::TerminalFront(bool json) : FrontEnd(kFrame, kDraw), json_(json) {
    // The view needs the keys from the terminal and the terminal device to draw on; stdout
    // may be a pipe carrying JSON.
    if (isatty(STDIN_FILENO)) tty_ = std::fopen("/dev/tty", "r+");
    if (tty_) {
        // Unlike initscr, newterm returns null on failure instead of ending the program, so plain
        // mode can take over. It also draws on tty_, which leaves stdout free.
        screen_ = newterm(nullptr, tty_, tty_);
        curses_ = screen_ != nullptr;
    }
    if (curses_) {
        // Caught only when there is a screen to put back; in plain mode the signals keep the
        // effect they had.
        g_signals = new StopSignals;
        cbreak();
        noecho();
        // getch then returns ERR when no key waits, which is what ends the key loop in Poll.
        nodelay(stdscr, TRUE);
        keypad(stdscr, TRUE);
        // With keypad on, curses holds an ESC back for this many milliseconds to see whether an
        // arrow's sequence follows. The usual one second would stall the game for many frames.
        set_escdelay(25);
        curs_set(0);
        if (has_colors()) {
            start_color();
            // Lets -1 below stand for the terminal's own background.
            use_default_colors();
            init_pair(kGround, COLOR_GREEN, -1);
            init_pair(kRoad, COLOR_YELLOW, -1);
            init_pair(kWater, COLOR_BLUE, -1);
            init_pair(kRock, COLOR_WHITE, -1);
            init_pair(kMark, COLOR_MAGENTA, -1);
            init_pair(kArmed, COLOR_RED, -1);
            init_pair(kCoin, COLOR_YELLOW, -1);
            init_pair(kCar, COLOR_CYAN, -1);
            init_pair(kTruck, COLOR_RED, -1);
            init_pair(kCargo, COLOR_WHITE, -1);
            init_pair(kPickup, COLOR_CYAN, -1);
            init_pair(kStatus, COLOR_BLACK, COLOR_WHITE);
        }
    } else {
        if (tty_) std::fclose(tty_);
        tty_ = nullptr;
        // Keys from a pipe: never wait for them, the game goes on between keys.
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        if (!json_)
            fmt::print(
                "keys: W/S throttle steps, A/D steer steps, Space straight, R reset, C camera, P pause; "
                "paused: P resume, R retry, X exit; Q quit\n");
    }
}

TerminalFront::~TerminalFront() {
    if (curses_) {
        // The order matters: endwin writes the restoring sequences to tty_, so the device is
        // closed after it, and the signals stay caught until the terminal is back as it was.
        endwin();
        delscreen(screen_);
        std::fclose(tty_);
        delete g_signals;
        g_signals = nullptr;
        // The run's lines stay in the printout after the view has gone.
        if (!json_)
            for (const auto& l : log_) fmt::print("{}\n", l);
        std::fflush(stdout);
    }
}

// With a screen the line is only stored, as printing would spoil the picture; Draw shows the
// latest ones and the destructor prints them all. In plain mode it goes out and is flushed at
// once, unless stdout carries JSON.
void TerminalFront::Log(const std::string& line) {
    if (curses_) {
        log_.push_back(line);
    } else if (!json_) {
        fmt::print("{}\n", line);
        std::fflush(stdout);
    }
}

std::vector<int> TerminalFront::Decode(const std::string& b) {
    std::vector<int> keys;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const char c = b[i];
        // Needs two more bytes, so an ESC at the end of the input comes out as 27. For ESC [ A the
        // index moves on by two, the loop's own step passes the A, and one 'w' is stored; a
        // sequence that is no arrow is dropped.
        if (c == 27 && i + 2 < b.size() && (b[i + 1] == '[' || b[i + 1] == 'O')) {
            const char arrow = b[i + 2];
            i += 2;
            const int k = arrow == 'A' ? 'w' : arrow == 'B' ? 's' : arrow == 'D' ? 'a' : arrow == 'C' ? 'd' : 0;
            if (k) keys.push_back(k);
        } else if (c == '\r' || c == '\n') {
            keys.push_back('\n');
        } else {
            // The cast matters: tolower is undefined for the negative values a plain char may
            // hold.
            keys.push_back(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return keys;
}

int TerminalFront::ReadCurses() {
    const int c = getch();
    switch (c) {
        case KEY_UP: return 'w';
        case KEY_DOWN: return 's';
        case KEY_LEFT: return 'a';
        case KEY_RIGHT: return 'd';
        case KEY_ENTER: return '\n';
        case KEY_BACKSPACE: return 27;
        // Capital B can stand for Shift-Tab because typed letters are made lower-case and never
        // produce it.
        case KEY_BTAB: return 'B';
        case ERR: return ERR;
        default: break;
    }
    if (c != 27) return c == '\r' ? '\n' : std::tolower(c);
    // An arrow the terminal's description does not name: decode it by hand.
    std::string seq(1, '\x1b');
    // Takes up to two bytes that are already waiting. A lone Esc finds none, stays one byte long
    // and decodes to 27.
    for (int n; seq.size() < 3 && (n = getch()) != ERR;) seq += static_cast<char>(n);
    const auto keys = Decode(seq);
    // A sequence that decodes to nothing counts as no key.
    return keys.empty() ? ERR : keys.front();
}

// Takes at most 64 bytes a call; the rest stays in the pipe for a later pass of Poll.
std::vector<int> TerminalFront::ReadPlain() {
    char buf[64];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    // Readable yet nothing read: the pipe, file or terminal has ended.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) ended_ = true;
    return n > 0 ? Decode(std::string(buf, static_cast<std::size_t>(n))) : std::vector<int>{};
}

void TerminalFront::Key(int k) {
    if (k == 'q') {
        quit_ = true;
        return;
    }
    // The start panel, revive and game-over overlays lie over a drive but have buttons, so there
    // the keys work as in a menu.
    const bool driving =
        model_.driving.present && (model_.overlay == Overlay::None || model_.overlay == Overlay::Pause);
    if (driving) {
        // Action has the first say on a key. Only what it does not take reaches the throttle and
        // steering steps, and those rest while paused.
        if (KeyboardDriver::Action(static_cast<char>(k))) return;
        if (!KeyboardDriver::Paused()) driver_.Step(static_cast<char>(k));
        return;
    }
    // Left and right go to the slider first; when StepSlider returns false they move the focus
    // below.
    if ((k == 'a' || k == 'd') && StepSlider(k == 'a' ? -1 : 1)) return;
    // Only the camera's keys return from this block, so arrows, Enter and Esc still work the
    // garage's buttons.
    if (model_.screen.garage) {
        // The showroom camera: a drag to turn, the wheel to zoom, R to turn by itself.
        if (k == ',' || k == '.') return Drag(k == ',' ? -kOrbitPixels : kOrbitPixels, 0);
        if (k == '+' || k == '=' || k == '-') return Engine::Current().input().Scroll(k == '-' ? -1.0f : 1.0f);
        if (k == 'r') return TapKey(KeyCode::R);
    }
    if (k == '\t' || k == 's' || k == 'd') MoveFocus(1);
    if (k == 'B' || k == 'w' || k == 'a') MoveFocus(-1);
    if (k == '\n' || k == ' ') PressFocused();
    if (k == 27) BackKey();
}

// The loop body runs at least once, so keys are read even when the frame is already due.
bool TerminalFront::Poll() {
    const int fd = curses_ ? fileno(tty_) : STDIN_FILENO;
    do {
        const double wait = SecondsToNextFrame();
        pollfd in{fd, POLLIN, 0};
        // A late frame gives a negative wait, which poll() would take as waiting without limit,
        // hence the zero. Milliseconds are cut to whole ones: 12.9 ms waits 12, and the loop goes
        // round for the rest.
        if (!ended_ && poll(&in, 1, std::max(0, static_cast<int>(wait * 1000))) > 0) {
            if (curses_)
                for (int k; (k = ReadCurses()) != ERR;) Key(k);
            else
                for (int k : ReadPlain()) Key(k);
        } else if (ended_ && wait > 0) {
            // An ended pipe always reports ready, so polling it would spin; sleeping keeps the
            // frame's pace.
            usleep(static_cast<useconds_t>(wait * 1e6));
        }
    } while (SecondsToNextFrame() > 0 && !quit_ && !g_stop);
    FrameStarted();
    return !quit_ && !ended_ && !g_stop;
}

void TerminalFront::DrawMap(const ViewModel& m, int top, int rows, int cols) {
    // A terminal cell is about twice as tall as it is wide, so 2 by 4 metres keeps the map in
    // proportion. 80 columns span 160 m.
    const auto cells = MapCells(m.driving, cols, rows, 2.0f, 4.0f);
    for (int y = 0; y < rows; ++y) {
        move(top + y, 0);
        for (int x = 0; x < cols; ++x) {
            const char c = cells[static_cast<std::size_t>(y * cols + x)];
            const short pair = PairFor(c);
            const attr_t bold = pair == kTruck || pair == kArmed ? A_BOLD : A_NORMAL;
            attrset(COLOR_PAIR(pair) | bold);
            addch(static_cast<chtype>(c));
        }
    }
    attrset(A_NORMAL);
}

void TerminalFront::Draw(const ViewModel& m) {
    if (!curses_) {
        // Without a screen: say when the screen or its overlay changes.
        const std::string now = m.screen.heading + (m.overlay == Overlay::Pause ? std::string("  ") + kPauseHelp : "");
        // Draw runs many times a second, so a line is printed only when it differs from the last
        // one.
        if (now != announced_ && !json_) fmt::print("screen: {}\n", now);
        announced_ = now;
        if (m.notice != noticed_ && !json_) fmt::print("notice: {}\n", m.notice);
        noticed_ = m.notice;
        std::fflush(stdout);
        return;
    }
    // erase, unlike clear, does not force a full repaint, so refresh sends only the changed cells
    // and the picture does not flicker.
    erase();
    const int rows = LINES, cols = COLS;
    const int logRows = std::min(kLogRows, std::max(1, rows / 4));
    const int hudRows = m.driving.present ? 1 : 0;
    // The 3 rows are the status, the dashed line and the help. While driving on 24 rows, the map
    // gets 24 - 6 - 3 - 1 = 14 rows from row 2, the dashes row 16, the log 17 to 22 and the help
    // row 23.
    const int mapTop = 1 + hudRows, mapRows = std::max(1, rows - logRows - 3 - hudRows);
    attrset(COLOR_PAIR(kStatus) | A_BOLD);
    mvhline(0, 0, ' ', cols);
    mvaddnstr(0, 0, AsciiText(m.driving.present ? Status(m, driver_) : m.screen.heading).c_str(), cols);
    attrset(m.hud.message.empty() ? A_NORMAL : A_REVERSE | A_BOLD);
    if (hudRows) mvaddnstr(1, 0, AsciiText(HudLine(m)).c_str(), cols);
    attrset(A_NORMAL);
    // The opposite of the driving test in Key, so the buttons show when the keys work on them.
    // Pause keeps the map clear.
    const bool menu = !m.driving.present || (m.overlay != Overlay::None && m.overlay != Overlay::Pause);
    if (m.driving.present) DrawMap(m, mapTop, mapRows, cols);
    if (menu) {
        // The screen's labels and buttons over the map, the focused one marked.
        int y = mapTop + (m.driving.present ? 2 : 0);
        std::string text = AsciiText(m.screen.Draw(focus_));
        if (m.driving.present && !m.hud.mission.empty() && m.overlay == Overlay::StartPanel)
            text = "  " + AsciiText(m.hud.mission) + "\n" + text;
        // A last line without a newline ends at the text's size, which also ends the loop. Lines
        // that would run into the log are left out.
        for (std::size_t at = 0; at < text.size() && y < mapTop + mapRows;) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            move(y, 0);
            clrtoeol();
            mvaddnstr(y++, 2, text.substr(at, end - at).c_str(), cols - 2);
            at = end + 1;
        }
    }
    if (m.driving.present && m.overlay != Overlay::None) {
        const std::string word = AsciiText(OverlayWord(m));
        attrset(A_REVERSE | A_BOLD);
        // Centred: a 20-character word on 80 columns starts at column 30, and one wider than the
        // screen at column 0.
        mvaddnstr(mapTop + mapRows / 2, std::max(0, (cols - static_cast<int>(word.size())) / 2), word.c_str(), cols);
        attrset(A_NORMAL);
    }
    const int logTop = mapTop + mapRows;
    mvhline(logTop, 0, '-', cols);
    const std::size_t first =
        log_.size() > static_cast<std::size_t>(logRows) ? log_.size() - static_cast<std::size_t>(logRows) : 0;
    for (std::size_t i = first; i < log_.size(); ++i)
        mvaddnstr(logTop + 1 + static_cast<int>(i - first), 0, AsciiText(log_[i]).c_str(), cols);
    attrset(A_DIM);
    const char* help = m.driving.present && !menu ? kDriveHelp
                       : SliderFocused()          ? kSliderHelp
                       : m.screen.garage          ? kGarageHelp
                                                  : kMenuHelp;
    mvaddnstr(rows - 1, 0, help, cols);
    // A notice stays over the bottom lines: it must not scroll away with the log.
    const auto notice = WrapText(AsciiText(m.notice), static_cast<std::size_t>(std::max(1, cols)));
    attrset(A_REVERSE | A_BOLD);
    for (std::size_t i = 0; i < notice.size() && static_cast<int>(i) < rows - 1; ++i) {
        // The last line lands just above the help: on 24 rows a two-line notice takes rows 21 and
        // 22.
        const int y = rows - 1 - static_cast<int>(notice.size() - i);
        move(std::max(0, y), 0);
        clrtoeol();
        mvaddnstr(std::max(0, y), 0, notice[i].c_str(), cols);
    }
    attrset(A_NORMAL);
    refresh();
}

}  // namespace kh::app
