#include "KeyboardDriver.h"

#include <cerrno>
#include <cmath>
#include <fmt/core.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "level/CheckPoint.h"
#include "level/CheckPointController.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "platform/Time.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "results/PauseMenuManager.h"

namespace kh::app {

namespace {
termios g_saved;
constexpr double kHold = 0.25;  // a key counts as held this long after its last repeat
constexpr int kFrameMs = 16;    // frames wait this long for a key, so play does not spin
}  // namespace

KeyboardDriver::KeyboardDriver() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
        termios raw = g_saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
    } else {
        // Keys from a pipe: never wait for them, the game goes on between keys.
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    }
    fmt::print("keys: arrows or WASD drive, R reset, P pause; paused: P resume, R retry, X exit; Q quit\n");
}

KeyboardDriver::~KeyboardDriver() {
    if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

bool KeyboardDriver::Poll() {
    char buf[64];
    ssize_t n = 0;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, kFrameMs) > 0) {
        n = read(STDIN_FILENO, buf, sizeof buf);
        // Readable yet nothing read: the pipe, file or terminal has ended.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) ended_ = true;
    }
    for (ssize_t i = 0; i < n; ++i) {
        char c = buf[i];
        if (c == 27 && i + 2 < n && buf[i + 1] == '[') {
            const char arrow = buf[i + 2];
            i += 2;
            Apply(arrow == 'A' ? 'w' : arrow == 'B' ? 's' : arrow == 'D' ? 'a' : arrow == 'C' ? 'd' : '\0');
        } else {
            Apply(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    if (auto* b = MobileDrivingButtons::instance.get(); b && b->Active()) {
        const double now = Time::realtimeSinceStartup();
        b->gas = now < heldUntil_[0] ? 1.0f : 0.0f;
        b->brake = now < heldUntil_[1] ? 1.0f : 0.0f;
        b->steer = (now < heldUntil_[3] ? 1.0f : 0.0f) - (now < heldUntil_[2] ? 1.0f : 0.0f);
    }
    if (Time::realtimeSinceStartup() - lastDraw_ > 0.2) Draw();
    return !quit_ && !ended_;
}

// The pause menu when it is open.
static PauseMenuManager* OpenPauseMenu() {
    auto* spawner = TruckSpawnManager::instance.get();
    if (!spawner || !spawner->PauseMenu || !spawner->PauseMenu->activeSelf()) return nullptr;
    return spawner->PauseMenu->GetComponent<PauseMenuManager>();
}

void KeyboardDriver::Apply(char key) {
    const double until = Time::realtimeSinceStartup() + kHold;
    if (PauseMenuManager* pause = OpenPauseMenu()) {
        // Paused: P resumes, R retries the level, X leaves for the menu.
        if (key == 'p') pause->Resume();
        if (key == 'r') pause->Retry();
        if (key == 'x') pause->Continue();
        if (key == 'q') quit_ = true;
        return;
    }
    switch (key) {
        case 'w': heldUntil_[0] = until; break;
        case 's': heldUntil_[1] = until; break;
        case 'a': heldUntil_[2] = until; break;
        case 'd': heldUntil_[3] = until; break;
        case 'r':
            if (TruckSpawnManager::instance) TruckSpawnManager::instance->ResetCar();
            break;
        case 'p':
            if (TruckSpawnManager::instance) TruckSpawnManager::instance->PauseGame();
            break;
        case 'q': quit_ = true; break;
        default: break;
    }
}

std::string TopDownView(int width, int height, float metresPerCell) {
    auto* spawner = TruckSpawnManager::instance.get();
    GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr;
    if (!truck) return {};
    std::vector<std::string> grid(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    const Vector3 centre = truck->transform().position();
    auto plot = [&](const Vector3& p, char c) {
        int x = static_cast<int>(std::lround((p.x - centre.x) / metresPerCell)) + width / 2;
        int y = height / 2 - static_cast<int>(std::lround((p.z - centre.z) / metresPerCell));
        if (x >= 0 && x < width && y >= 0 && y < height) grid[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    };
    for (auto* cp : GameObject::FindObjectsOfType<CheckPoint>())
        if (cp->target) plot(cp->target->transform().position(), cp->isFinishPoint ? 'F' : 'o');
    if (auto* cps = CheckPointController::instance.get(); cps && cps->targetCheckPoint)
        plot(cps->targetCheckPoint->transform().position(), '*');
    const Vector3 f = truck->transform().forward();
    const char arrow = std::fabs(f.x) > std::fabs(f.z) ? (f.x > 0 ? '>' : '<') : (f.z > 0 ? '^' : 'v');
    plot(centre, arrow);
    std::string out;
    for (auto& row : grid) out += row + "\n";
    return out;
}

void KeyboardDriver::Draw() {
    lastDraw_ = Time::realtimeSinceStartup();
    std::string clock = Timer::Instance && Timer::Instance->timerLabel ? Timer::Instance->timerLabel->text : "";
    const char* state = OpenPauseMenu() ? "   PAUSED: P resume, R retry, X exit" : "";
    fmt::print("\x1b[H\x1b[2J{}clock {}   (* next checkpoint, F finish){}\n", TopDownView(48, 20, 5.0f), clock, state);
    std::fflush(stdout);
}

}  // namespace kh::app
