#pragma once

namespace eng {

// How a drawn picture meets what is under it: laid over it by its alpha, or added to it (glows,
// sparks).
enum class BlendMode { Alpha, Additive };

}  // namespace eng
