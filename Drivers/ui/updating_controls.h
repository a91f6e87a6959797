// While the settings dialog fills its controls from the record, the control
// handlers that would write the record do nothing. The scope sets the flag
// and puts its previous value back, also when an error passes.
#pragma once

namespace nj4 {

class UpdatingScope {
public:
    explicit UpdatingScope(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~UpdatingScope() { flag_ = previous_; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

}  // namespace nj4
