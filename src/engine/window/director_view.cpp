// The director's view: the director keeps the window (or headless picture) it draws into and takes
// its frame size. Only the window knows what a GLView is, so the director's two view members live
// here.
#include "engine/scene/director.h"
#include "engine/window/gl_view.h"

namespace eng {

void Director::setOpenGLView(GLView* view) {
    if (view == getOpenGLView()) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
    if (view) setFrameSize(view->getFrameSize());
}

GLView* Director::getOpenGLView() const {
    return static_cast<GLView*>(view_);
}

}  // namespace eng
