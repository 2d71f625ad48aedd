#pragma once
// The terminal view: the view model drawn with ncurses on the terminal device, in place,
// with a status line, a log pane that keeps the run's lines and the keys' help. When the keys
// come from a pipe or a file there is no screen to draw: the keys are read the same way and
// the run's lines and the pause are printed as plain lines.
#include <cstdio>
#include <string>
#include <vector>

#include "FrontEnd.h"

struct screen;  // ncurses' own

namespace kh::app {

class TerminalFront : public FrontEnd {
public:
    // `json`: stdout carries JSON only, so nothing else is printed there.
    explicit TerminalFront(bool json);
    ~TerminalFront() override;
    TerminalFront(const TerminalFront&) = delete;
    TerminalFront& operator=(const TerminalFront&) = delete;

    bool Poll() override;
    void Log(const std::string& line) override;
    bool inputEnded() const override { return ended_; }

    // Decodes raw key bytes: arrows in both forms (ESC [ A and ESC O A) become w, s, a, d;
    // a lone ESC is 27, Enter is '\n'. Letters come lower-case.
    static std::vector<int> Decode(const std::string& bytes);

private:
    void Draw(const ViewModel& model) override;
    void Key(int key);
    void DrawMap(const ViewModel& model, int top, int rows, int cols);
    int ReadCurses();
    std::vector<int> ReadPlain();

    bool json_;
    bool curses_ = false;
    std::FILE* tty_ = nullptr;
    ::screen* screen_ = nullptr;
    bool quit_ = false, ended_ = false;
    std::vector<std::string> log_;
    std::string announced_;  // plain mode: the last screen announced
    std::string noticed_;    // plain mode: the last notice printed
};

}  // namespace kh::app
