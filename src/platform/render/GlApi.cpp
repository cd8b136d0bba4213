// Loading the OpenGL function pointers. Nothing links libGL: the context's own loader is the
// one source, so the build needs only the Khronos headers.
#include "render/GlApi.h"

#include <string>

namespace wb::gl {

#define WB_GL_DEFINE(type, name) type name = nullptr;
WB_GL_FUNCTIONS(WB_GL_DEFINE)
#undef WB_GL_DEFINE

const char* load(void* (*lookup)(const char*)) {
#define WB_GL_LOAD(type, name)                                   \
  name = reinterpret_cast<type>(lookup("gl" #name));             \
  if (!name) return "gl" #name;
  WB_GL_FUNCTIONS(WB_GL_LOAD)
#undef WB_GL_LOAD
  return nullptr;
}

}  // namespace wb::gl
