// Progress of a table build: a caption, the bar (0..100) and the 65 steps
// (0..64) of the build, and a chance to keep windows responsive while the
// build waits for its workers. Windows hosts fill it with the progress window;
// the default prints one progress line on stderr when stderr is a terminal.
#pragma once

#include <string>

namespace nj4 {

class TableBuildProgress {
public:
    virtual ~TableBuildProgress() = default;
    virtual void begin(const std::string& /*caption*/) {}
    virtual void position(int /*percent*/) {}
    virtual void step(int /*step*/) {}
    virtual void idle() {}
    virtual void end() {}
};

class TerminalTableProgress : public TableBuildProgress {
public:
    TerminalTableProgress();
    void begin(const std::string& caption) override;
    void position(int percent) override;
    void end() override;

private:
    bool terminal_ = false;
    std::string caption_;
    int shown_ = -1;
};

inline constexpr const char* kBuildingTablesCaption = "Building Lookup Tables...";

}  // namespace nj4
