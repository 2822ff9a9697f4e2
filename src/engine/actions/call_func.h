#pragma once

#include <functional>

#include "engine/actions/action.h"

namespace eng {

// Calls a function once when reached. An empty function does nothing. Reverse is a copy.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);

    CallFunc* clone() const override;
    CallFunc* reverse() const override;

  protected:
    void execute() override;

  private:
    std::function<void()> fn_;
};

// Calls a function with the node the action runs on, once when reached.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

  protected:
    void execute() override;

  private:
    std::function<void(Node*)> fn_;
};

}  // namespace eng
