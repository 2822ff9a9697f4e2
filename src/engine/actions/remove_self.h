#pragma once

#include "engine/actions/action.h"

namespace eng {

// Removes the node it runs on from its parent, with clean-up by default (its actions and tasks
// stop, this one included). Reverse is a copy.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

  protected:
    void execute() override;

  private:
    bool cleanup_ = true;
};

}  // namespace eng
