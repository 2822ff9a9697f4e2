#pragma once

#include "engine/window/gl_view.h"

namespace eng {

// The view with no window: the simulated clock, silence, and a screenshot at the end of run().
class HeadlessView : public GLView {
  public:
    static HeadlessView* create(const ViewOptions& options);

    bool isHeadless() const override { return true; }
    // Runs the screenshot's frames and writes the PNG (status 1 when it cannot be written); with
    // no screenshot asked for, runs the frames and draws nothing.
    int run() override;

  private:
    explicit HeadlessView(const ViewOptions& options);
    ViewOptions options_;
};

}  // namespace eng
