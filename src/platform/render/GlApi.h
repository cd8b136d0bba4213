// The OpenGL 3.3 core functions the renderer uses, loaded through SDL at context creation.
// Internal to render/*.cpp: no header that the game includes may include this one.
#pragma once

// The browser's OpenGL ES 3.0 has every function and constant below under the same names.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

namespace wb::gl {

// One entry per function: the pointer type and the name without its "gl" prefix.
#define WB_GL_FUNCTIONS(X)                                        \
  X(PFNGLGETSTRINGPROC, GetString)                                \
  X(PFNGLGETERRORPROC, GetError)                                  \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                            \
  X(PFNGLCLEARPROC, Clear)                                        \
  X(PFNGLCLEARCOLORPROC, ClearColor)                              \
  X(PFNGLVIEWPORTPROC, Viewport)                                  \
  X(PFNGLENABLEPROC, Enable)                                      \
  X(PFNGLDISABLEPROC, Disable)                                    \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                \
  X(PFNGLCULLFACEPROC, CullFace)                                  \
  X(PFNGLFRONTFACEPROC, FrontFace)                                \
  X(PFNGLREADPIXELSPROC, ReadPixels)                              \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                              \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                            \
  X(PFNGLFINISHPROC, Finish)                                      \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                    \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                    \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)              \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                              \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                              \
  X(PFNGLBUFFERDATAPROC, BufferData)                              \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                        \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)            \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)    \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)            \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                              \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)        \
  X(PFNGLCREATESHADERPROC, CreateShader)                          \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                          \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                        \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                            \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                  \
  X(PFNGLDELETESHADERPROC, DeleteShader)                          \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                        \
  X(PFNGLATTACHSHADERPROC, AttachShader)                          \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)              \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                            \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                          \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                        \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                              \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)              \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                  \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                              \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                              \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                          \
  X(PFNGLGENTEXTURESPROC, GenTextures)                            \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                            \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                              \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                        \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                      \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)

// Turns each entry of the list into an extern declaration, for example `extern PFNGLCLEARPROC
// Clear;`, so callers write gl::Clear(...). GlApi.cpp expands the same list twice more, once to
// define the pointers as null and once to look them up, so a new function needs just one new entry
// in the list. Calling through a pointer is valid only after load has filled it. Because load
// stops at the first name it cannot find, the entries after that one keep the value they had,
// which is null on a first call; a non-null result therefore means the set is not usable.
#define WB_GL_DECLARE(type, name) extern type name;
// The lookup name is built by putting "gl" in front of the entry's name, so a misspelt entry still
// compiles and shows up only when load returns it. The type gets no check either: load casts
// whatever the lookup returns to the listed type, and a mismatched pair would call the function
// with the wrong signature. The order of the list decides only which missing name is reported
// first. The pointers are globals in wb::gl, shared by all code that includes this header, and
// calling load again overwrites them for everyone.
WB_GL_FUNCTIONS(WB_GL_DECLARE)
#undef WB_GL_DECLARE

// Fills every pointer from `lookup` (SDL_GL_GetProcAddress). Returns the first missing name,
// or nullptr when all were found.
const char* load(void* (*lookup)(const char*));

}  // namespace wb::gl
