/*
 * Holds the launch settings as two process-wide values and picks the view they ask for. Both must
 * be set before `create`, which reads them when it is called; a view already made keeps the
 * settings it started with.
 */
#include "engine/window/gl_view.h"

#include "engine/scene/director.h"
#include "engine/ui/focus_navigator.h"
#include "engine/window/headless/headless_view.h"
#include "engine/window/sdl/sdl_view.h"

namespace eng {
namespace {

GLContextAttrs g_attrs;
ViewOptions g_options;

}  // namespace

GLView::GLView(const Size& frame) : frameSize_(frame) {
    FocusNavigator::installOn(*Director::getInstance());
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_attrs = attrs;
}

const GLContextAttrs& GLView::getGLContextAttrs() {
    return g_attrs;
}

void GLView::setViewOptions(const ViewOptions& options) {
    g_options = options;
}

const ViewOptions& GLView::getViewOptions() {
    return g_options;
}

GLView* GLView::create(const std::string& title) {
    // The headless view gets neither title nor context attributes, having no window to use them
    // on.
    if (g_options.headless) return HeadlessView::create(g_options);
    return SdlView::create(title, g_options, g_attrs);
}

}  // namespace eng
