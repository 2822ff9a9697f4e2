#include "engine/platform/web_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

void persistWrittenFiles() {
#ifdef __EMSCRIPTEN__
    // The page's script (web/pre.js) owns the IndexedDB side.
    EM_ASM({
        if (Module.mqPersist) Module.mqPersist();
    });
#endif
}

}  // namespace eng
