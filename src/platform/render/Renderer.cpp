// The GL side: five unit meshes drawn instanced from one per-frame instance buffer, one lit
// shader for the scene and its skinned models (the sun and up to kMaxLights lamps) and one for
// the UI. The engine's frame is left-handed (x right, y up, z forward) and GL's view space looks
// down -z, so the view matrix flips z; that turns the winding round too, which is why front
// faces are clockwise here.
#include "render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "core/Engine.h"
#include "core/Log.h"
#include "animation/Model.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/DrawList.h"
#include "render/GlApi.h"
#include "render/SceneDraw.h"
#include "render/SceneLights.h"
#include "render/UiDraw.h"
#include "ui/Sprite.h"

namespace wb {
namespace {

// Turns the world into GL calls. Creating the renderer loads the GL functions, builds the three
// programs and uploads the unit meshes; after that each draw gathers the scene once, renders it
// for every active camera in depth order, and lays the UI on top. Per camera, solid instances come
// first, then skinned models, then blended instances, because the blended ones test depth without
// writing it. Textures and model meshes are made on first use and kept in caches that hold weak
// references, so drawing never keeps a sprite or model alive. All of it needs the GL context to be
// current, destruction included.
constexpr float pi = 3.14159265f;
const glm::vec3 skyColour(0.53f, 0.68f, 0.84f);

// Attributes 0 to 2 come from the mesh and 3 to 8 from the instance, matching `upload` and
// `bindInstances`. Dividing the normal by each column's squared length and then multiplying by the
// matrix leaves one over the scale: with x scaled by 2, x / 4 * 2 = x / 2. The floor of 1e-10
// prevents a division by zero when an axis is scaled to nothing.
const char* sceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aFade;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColour;
layout(location = 8) in float iLit;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColour;
out float vLit;
out vec3 vWorld;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  // The inverse transpose of a rotation times a scale, without inverting a matrix per vertex.
  vec3 s2 = max(vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz)), vec3(1e-10));
  vNormal = mat3(m) * (aNormal / s2);
  vColour = vec4(iColour.rgb, iColour.a * aFade);
  vLit = iLit;
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
}
)";

// The lit shader's text after its version line and its kLights; see sceneFragment().
const char* sceneFragmentBody = R"(
in vec3 vNormal;
in vec4 vColour;
in float vLit;
in vec3 vWorld;
uniform vec3 uSun;
uniform vec3 uCamera;
uniform vec3 uSky;
uniform vec2 uFog;
uniform vec4 uLightAt[kLights];  // xyz where the lamp is, w its reach
uniform vec3 uLightColour[kLights];
uniform int uLightCount;
out vec4 outColour;
void main() {
  vec3 c = vColour.rgb;
  if (vLit > 0.5) {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSun), 0.0);
    vec3 ambient = mix(vec3(0.28, 0.26, 0.24), vec3(0.52, 0.58, 0.66), 0.5 + 0.5 * n.y);
    vec3 light = ambient + vec3(1.0, 0.95, 0.86) * sun * 0.72;
    for (int i = 0; i < kLights; ++i) {
      if (i >= uLightCount) break;
      vec3 toLamp = uLightAt[i].xyz - vWorld;
      float d = length(toLamp);
      // Falls smoothly to nothing at the reach, so a lamp's pool has no hard rim.
      float near = clamp(1.0 - (d * d) / (uLightAt[i].w * uLightAt[i].w), 0.0, 1.0);
      light += uLightColour[i] * (near * near * max(dot(n, toLamp / max(d, 1e-4)), 0.0));
    }
    c *= light;
  }
  float fog = clamp((length(vWorld - uCamera) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  outColour = vec4(mix(c, uSky, fog * 0.7), vColour.a);
}
)";

// The version line has to come first in GLSL, and it must match the text that `forThisContext`
// looks for. Writing kMaxLights into the source keeps the shader's arrays as long as those
// `LitUniforms::set` uploads.
std::string sceneFragment() {
  return "#version 330 core\nconst int kLights = " + std::to_string(kMaxLights) + ";\n" + sceneFragmentBody;
}

// Models skinned on the GPU: up to four joints a vertex from a palette of kMaxPalette matrices
// (a palette of 32 takes 128 of the 256 uniform vectors OpenGL ES 3.0 promises). Joint indices
// come as floats so that the same shader builds where integer attributes are awkward.
constexpr int kMaxPalette = 32;
// The 32 in uBones is written out by hand and has to change together with kMaxPalette. The outputs
// have the same names and types as the scene vertex shader's, since both are linked with the same
// fragment shader.
const char* skinnedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aJoints;
layout(location = 3) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uBones[32];
uniform vec4 uColour;
out vec3 vNormal;
out vec4 vColour;
out float vLit;
out vec3 vWorld;
void main() {
  mat4 skin = aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
              aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
  mat4 m = uModel * skin;
  vec4 w = m * vec4(aPos, 1.0);
  vNormal = mat3(m) * aNormal;  // bones and models scale evenly, so no inverse is needed
  vColour = uColour;
  vLit = 1.0;
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
}
)";

// Takes positions in framebuffer pixels from the top left, y down. With a size of 1280 by 720, (0,
// 0) goes to (-1, 1) and (1280, 720) to (1, -1), the corners of GL's clip space.
const char* uiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

// A glyph atlas has only a red channel, which holds coverage, so it scales the alpha and leaves
// the colour alone. Other textures multiply the colour; the plain white one therefore gives flat
// rectangles.
const char* uiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uGlyphs;
out vec4 outColour;
void main() {
  vec4 t = texture(uTexture, vUv);
  outColour = uGlyphs == 1 ? vec4(vColour.rgb, vColour.a * t.r) : vColour * t;
}
)";

struct MeshVertex {
  glm::vec3 pos;
  glm::vec3 normal;
  // Multiplies the instance's alpha in the vertex shader: 1 keeps it, and 0 makes the disc's rim
  // vanish.
  float fade;
};

// Indices are 16 bits wide, so a mesh can address at most 65536 vertices, and the draw call has to
// use GL_UNSIGNED_SHORT.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  // The order of the corners decides which side is the front, and the back is culled.
  void tri(int a, int b, int c) {
    const auto base = std::uint16_t(0);
    indices.push_back(std::uint16_t(base + a));
    indices.push_back(std::uint16_t(base + b));
    indices.push_back(std::uint16_t(base + c));
  }
};

// Triangles wind counter-clockwise seen from outside, in the engine's own axes.
MeshData makeBox() {
  MeshData m;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Faces share no vertices, since each corner needs a different normal on each of its three
  // faces: 6 faces of 4 give 24 vertices and 36 indices.
  for (const glm::vec3& n : normals) {
    // Any axis that isn't parallel to the normal will do; if it were parallel, the cross product
    // would be zero and the face would collapse.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // With n = (1, 0, 0) and u = (0, 1, 0), v is (0, 0, 1). As u cross v gives n back, going round
    // the corners in u, v order winds outwards.
    const glm::vec3 v = glm::cross(n, u);
    const int base = int(m.vertices.size());
    for (auto [a, b] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
      m.vertices.push_back({(n + u * a + v * b) * 0.5f, n, 1.f});
    }
    m.tri(base, base + 1, base + 2);
    m.tri(base, base + 2, base + 3);
  }
  return m;
}

// Makes a sphere of diameter 1 from rings running from the top pole to the bottom one. 10 rings
// and 16 segments give 11 * 17 = 187 vertices.
MeshData makeSphere(int rings, int segments) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    const float phi = pi * float(r) / float(rings);
    // The last column repeats the first one's positions, so a row's quads can always use s + 1
    // without wrapping round.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * pi * float(s) / float(segments);
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      m.vertices.push_back({n * 0.5f, n, 1.f});
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // `a` is a vertex on the upper ring and `b` the one straight below it. With 16 segments a
      // row has 17 vertices, so the first quad has a = 0, b = 17 and the triangles (0, 1, 17) and
      // (1, 18, 17). At the poles one triangle of each quad has no area and draws nothing.
      const int a = r * (segments + 1) + s, b = a + segments + 1;
      m.tri(a, a + 1, b);
      m.tri(a + 1, b + 1, b);
    }
  }
  return m;
}

// Makes a cylinder of diameter 1 and height 1, centred on the origin. The side and the caps have
// their own vertices, because the normals point outwards on one and along the axis on the other.
MeshData makeCylinder(int segments) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2 * pi * float(s) / float(segments);
    const glm::vec3 n(std::cos(theta), 0, std::sin(theta));
    m.vertices.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n, 1.f});
    m.vertices.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n, 1.f});
  }
  for (int s = 0; s < segments; ++s) {
    // Vertices come in pairs, bottom then top, so step s starts at 2s: a and a + 1 are this edge,
    // a + 2 and a + 3 the next.
    const int a = s * 2;
    m.tri(a, a + 1, a + 2);
    m.tri(a + 1, a + 3, a + 2);
  }
  for (float y : {-0.5f, 0.5f}) {
    const glm::vec3 n(0, y > 0 ? 1.f : -1.f, 0);
    const int centre = int(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, n, 1.f});
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * pi * float(s) / float(segments);
      m.vertices.push_back({{0.5f * std::cos(theta), y, 0.5f * std::sin(theta)}, n, 1.f});
    }
    for (int s = 0; s < segments; ++s) {
      // Seen from outside, the two caps turn opposite ways, so the rim corners are swapped on the
      // top one. Without the swap one cap would be culled.
      if (y > 0) m.tri(centre, centre + 2 + s, centre + 1 + s);
      else m.tri(centre, centre + 1 + s, centre + 2 + s);
    }
  }
  return m;
}

// Makes a flat square of side 1 facing up. It has a single side, so culling hides it from below.
MeshData makePlane() {
  MeshData m;
  const glm::vec3 n(0, 1, 0);
  for (auto [x, z] : {std::pair{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}) m.vertices.push_back({{x, 0, z}, n, 1.f});
  m.tri(0, 1, 2);
  m.tri(0, 2, 3);
  return m;
}

// Makes a flat fan of diameter 1 facing up, opaque in the middle and clear at the rim;
// interpolating the fade between them gives a soft-edged spot.
MeshData makeDisc(int segments) {
  MeshData m;
  const glm::vec3 n(0, 1, 0);
  m.vertices.push_back({{0, 0, 0}, n, 1.f});
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2 * pi * float(s) / float(segments);
    m.vertices.push_back({{0.5f * std::cos(theta), 0, 0.5f * std::sin(theta)}, n, 0.f});
  }
  // Vertex 0 is the centre and the rim starts at 1, so segment 0 is (0, 2, 1). The rim has one
  // vertex more than there are segments, which keeps s + 2 in range on the last one.
  for (int s = 0; s < segments; ++s) m.tri(0, s + 2, s + 1);
  return m;
}

// The shaders are written once, in the desktop's GLSL 3.30. The browser's OpenGL ES 3.0 takes
// the same text under its own version line, with the precision ES asks for.
std::string forThisContext(const char* source) {
  std::string text(source);
#ifdef __EMSCRIPTEN__
  const std::string desktop = "#version 330 core\n";
  // Only a match at the very start is replaced; a source that begins differently passes unchanged
  // and fails to compile in the browser. ES gives fragment shaders no default precision for
  // floats, so it is stated here.
  if (text.rfind(desktop, 0) == 0) text.replace(0, desktop.size(), "#version 300 es\nprecision highp float;\nprecision highp int;\n");
#endif
  return text;
}

// Returns 0 on failure, with the driver's log in `why` if the caller passed one. On success the
// caller owns the shader.
GLuint compile(GLenum kind, const char* source, std::string* why) {
  GLuint s = gl::CreateShader(kind);
  // The text is held in a local because `chars` points into it until ShaderSource has copied it.
  const std::string text = forThisContext(source);
  const char* chars = text.c_str();
  gl::ShaderSource(s, 1, &chars, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char logText[2048] = {};
    gl::GetShaderInfoLog(s, sizeof logText, nullptr, logText);
    if (why) *why = std::string("shader: ") + logText;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

// Gives a finished program owned by the caller, or 0 with nothing left behind: each way out
// deletes what was made before it.
GLuint link(const char* vs, const char* fs, std::string* why) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, why);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, why);
  if (!f) {
    gl::DeleteShader(v);
    return 0;
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, v);
  gl::AttachShader(p, f);
  gl::LinkProgram(p);
  // GL only marks an attached shader for deletion. It goes together with the program, so nothing
  // needs to remember the two shaders.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char logText[2048] = {};
    gl::GetProgramInfoLog(p, sizeof logText, nullptr, logText);
    if (why) *why = std::string("shader link: ") + logText;
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

// How one camera's view is lit: the sun, the fog and the lamps nearest to the eye.
struct ViewLight {
  glm::mat4 viewProj{1.f};
  glm::vec3 sun{0.f, 1.f, 0.f};
  glm::vec3 eye{0.f};
  // The distances in metres where the fog starts and where it is full. Even full fog mixes in only
  // 70% of the sky colour.
  glm::vec2 fog{40.f, 140.f};
  std::vector<LightItem> lamps;
};

// The uniforms of a program that lights with the scene's fragment shader.
struct LitUniforms {
  // A location of -1 is what GL gives for a uniform the program doesn't use, and setting it does
  // nothing.
  GLint viewProj = -1, sun = -1, camera = -1, sky = -1, fog = -1, lightAt = -1, lightColour = -1, lightCount = -1;

  void find(GLuint program) {
    for (auto [slot, name] : {std::pair{&viewProj, "uViewProj"}, {&sun, "uSun"}, {&camera, "uCamera"}, {&sky, "uSky"},
                              {&fog, "uFog"}, {&lightAt, "uLightAt"}, {&lightColour, "uLightColour"},
                              {&lightCount, "uLightCount"}}) {
      *slot = gl::GetUniformLocation(program, name);
    }
  }

  // Sets them for `view`; the program must be in use.
  void set(const ViewLight& view) const {
    gl::UniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    gl::Uniform3f(sun, view.sun.x, view.sun.y, view.sun.z);
    gl::Uniform3f(camera, view.eye.x, view.eye.y, view.eye.z);
    gl::Uniform3f(sky, skyColour.r, skyColour.g, skyColour.b);
    gl::Uniform2f(fog, view.fog.x, view.fog.y);
    std::array<glm::vec4, kMaxLights> at{};
    std::array<glm::vec3, kMaxLights> colour{};
    // Lamps beyond the shader's array are left out, which keeps the writes below inside `at` and
    // `colour`.
    const std::size_t count = std::min(kMaxLights, view.lamps.size());
    for (std::size_t i = 0; i < count; ++i) {
      // The reach travels in w. The shader fades by (1 - d² / reach²)², so at half the reach a
      // lamp facing the surface gives 0.75² = 0.5625 of its light.
      at[i] = glm::vec4(view.lamps[i].position, view.lamps[i].reach);
      colour[i] = view.lamps[i].colour;
    }
    // The whole array is sent each time, zeros included; the count below stops the shader from
    // reading past the lamps in use.
    gl::Uniform4fv(lightAt, GLsizei(kMaxLights), glm::value_ptr(at[0]));
    gl::Uniform3fv(lightColour, GLsizei(kMaxLights), glm::value_ptr(colour[0]));
    gl::Uniform1i(lightCount, GLint(count));
  }
};

// One copy of a mesh as the GPU reads it: 21 floats, 84 bytes, with no gaps. The offsets in
// `bindInstances` are taken from this layout.
struct Instance {
  float model[16];
  float colour[4];
  float lit;
};

struct Mesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

struct SkinVertex {
  glm::vec3 pos;
  glm::vec3 normal;
  // Indices into the palette, kept as floats and turned back into integers in the shader.
  glm::vec4 joints;
  glm::vec4 weights;
};

// A model mesh on the GPU, dropped once its model is gone.
struct GpuModelMesh {
  // Weak, so the cache can tell that the model is gone without keeping it alive.
  std::weak_ptr<const Model> model;
  Mesh mesh;
};

// Makes a texture from 8-bit pixels, one channel for GL_RED and four otherwise. The caller owns
// it, and it is left bound.
GLuint makeTexture(int w, int h, GLenum format, const void* pixels) {
  GLuint t = 0;
  gl::GenTextures(1, &t);
  gl::BindTexture(GL_TEXTURE_2D, t);
  // Rows are packed without padding. By default GL expects each row to start at a multiple of 4
  // bytes, so a one-channel image 10 wide would be read as if its rows were 12 long and come out
  // slanted.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GLint(format == GL_RED ? GL_R8 : GL_RGBA8), w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  // The default minifying filter needs mipmaps, and without them the texture would count as
  // incomplete and sample as black.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace

struct Renderer::Impl {
  GLuint sceneProgram = 0, uiProgram = 0, skinnedProgram = 0;
  LitUniforms sceneLit, skinnedLit;
  GLint sModel = -1, sBones = -1, sColour = -1;
  // Keyed by address, which a later model may reuse, so an entry is good only while its weak
  // pointer is alive.
  std::map<const ModelMesh*, GpuModelMesh> modelMeshes;
  GLint uSize = -1, uTexture = -1, uGlyphs = -1;
  std::array<Mesh, std::size_t(MeshKind::Count)> meshes{};
  GLuint instanceBuffer = 0;
  // In bytes, not instances; it only grows.
  std::size_t instanceCapacity = 0;
  GLuint uiVao = 0, uiBuffer = 0;
  std::size_t uiCapacity = 0;
  // A single white pixel, bound for UI batches without a picture so that the same shader can draw
  // them.
  GLuint white = 0;
  struct SpriteTexture {
    std::weak_ptr<const Sprite> sprite;
    GLuint texture = 0;
  };
  std::map<const Sprite*, SpriteTexture> sprites;
  std::map<std::uint64_t, GLuint> atlases;  // by atlas serial

  // Kept from one frame to the next, unlike the lists below it, which are refilled.
  SceneMemory memory;
  DrawList list;
  UiDrawList ui;
  std::vector<Instance> instances;
  ViewLight lighting;  // of the camera being drawn
  RenderStats stats;

  // Also runs when `create` gives up after a failed program, so any name here may still be 0.
  ~Impl() {
    for (Mesh& m : meshes) {
      if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
      if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
      if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
    }
    if (instanceBuffer) gl::DeleteBuffers(1, &instanceBuffer);
    if (uiVao) gl::DeleteVertexArrays(1, &uiVao);
    if (uiBuffer) gl::DeleteBuffers(1, &uiBuffer);
    if (white) gl::DeleteTextures(1, &white);
    for (auto& [key, s] : sprites) gl::DeleteTextures(1, &s.texture);
    for (auto& [key, t] : atlases) gl::DeleteTextures(1, &t);
    for (auto& [key, g] : modelMeshes) deleteMesh(g.mesh);
    if (skinnedProgram) gl::DeleteProgram(skinnedProgram);
    if (sceneProgram) gl::DeleteProgram(sceneProgram);
    if (uiProgram) gl::DeleteProgram(uiProgram);
  }

  static void deleteMesh(Mesh& m) {
    if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
    if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
    if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
    // Clears the names, so a second call on the same mesh deletes nothing.
    m = {};
  }

  // Returns the GPU copy of a model's mesh, building it on first use. The reference points into
  // the map and stays good until the entry is erased, which `dropExpiredModels` does only after
  // the cameras and the UI are drawn.
  const Mesh& modelMesh(const SkinnedDraw& d) {
    const ModelMesh& src = d.model->meshes[d.mesh];
    auto it = modelMeshes.find(&src);
    if (it != modelMeshes.end() && !it->second.model.expired()) return it->second.mesh;
    // An entry is here but its model is gone: a new mesh has taken the old address. The old
    // buffers are freed before the new ones are made.
    if (it != modelMeshes.end()) {
      deleteMesh(it->second.mesh);
      modelMeshes.erase(it);
    }
    std::vector<SkinVertex> vertices(src.positions.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
      vertices[v].pos = src.positions[v];
      // Vertices without a normal get one pointing up, so the lighting has a direction to
      // normalize.
      vertices[v].normal = v < src.normals.size() ? src.normals[v] : glm::vec3(0, 1, 0);
      if (src.skinned() && v < src.vertexJoints.size()) {
        const auto& j = src.vertexJoints[v];
        vertices[v].joints = glm::vec4(j[0], j[1], j[2], j[3]);
        vertices[v].weights = src.vertexWeights[v];
        // A joint past the palette the shader holds would read garbage; its weight goes.
        for (int k = 0; k < 4; ++k) {
          if (j[std::size_t(k)] >= kMaxPalette) vertices[v].joints[k] = 0, vertices[v].weights[k] = 0;
        }
      } else {
        vertices[v].joints = glm::vec4(0.f);
        // Unskinned vertices follow the first palette matrix with full weight, so one shader
        // serves both kinds.
        vertices[v].weights = glm::vec4(1.f, 0.f, 0.f, 0.f);
      }
    }
    Mesh m;
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(SkinVertex)), vertices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &m.ibo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    // These indices are 32 bits wide, unlike the unit meshes', and `drawSkinned` passes
    // GL_UNSIGNED_INT to match.
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(src.indices.size() * sizeof(std::uint32_t)), src.indices.data(),
                   GL_STATIC_DRAW);
    const GLsizei stride = sizeof(SkinVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinVertex, pos)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinVertex, joints)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinVertex, weights)));
    // The index buffer's binding belongs to the vertex array, so the array is unbound before other
    // code can bind a different one into it.
    gl::BindVertexArray(0);
    m.count = GLsizei(src.indices.size());
    modelMeshes[&src] = {d.model, m};
    return modelMeshes[&src].mesh;
  }

  // Draws each model with its own call, as each has its own palette. `drawCamera` has to fill
  // `lighting` first, since that is where the view and lamps come from.
  void drawSkinned() {
    if (list.skinned.empty()) return;
    gl::UseProgram(skinnedProgram);
    skinnedLit.set(lighting);
    // Models come from editors of either handedness: both faces are drawn.
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    for (const SkinnedDraw& d : list.skinned) {
      const Mesh& mesh = modelMesh(d);
      if (!mesh.count) continue;
      const ModelMesh& src = d.model->meshes[d.mesh];
      const glm::vec4 colour = src.colour * d.tint;
      gl::UniformMatrix4fv(sModel, 1, GL_FALSE, glm::value_ptr(d.world));
      // The palette needs at least one matrix, because its front is read. Matrices past
      // kMaxPalette aren't sent; `modelMesh` has already taken their joints out of the vertices.
      gl::UniformMatrix4fv(sBones, GLsizei(std::min<std::size_t>(d.palette.size(), kMaxPalette)), GL_FALSE,
                           glm::value_ptr(d.palette.front()));
      gl::Uniform4f(sColour, colour.r, colour.g, colour.b, colour.a);
      gl::BindVertexArray(mesh.vao);
      gl::DrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
    }
    // The blended instances drawn next rely on culling being on.
    gl::Enable(GL_CULL_FACE);
    gl::BindVertexArray(0);
    stats.sceneItems += list.skinned.size();
  }

  void dropExpiredModels() {
    for (auto it = modelMeshes.begin(); it != modelMeshes.end();) {
      if (it->second.model.expired()) {
        deleteMesh(it->second.mesh);
        // Erasing returns the next entry; stepping from the erased one would be invalid.
        it = modelMeshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Records a unit mesh's buffers and layout in its own vertex array. It is called once per kind,
  // as it would overwrite the names of an earlier upload.
  void upload(MeshKind kind, const MeshData& data) {
    Mesh& m = meshes[std::size_t(kind)];
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    gl::GenBuffers(1, &m.ibo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, fade)));
    // A divisor of 1 moves these attributes on once per instance, not per vertex. Their pointers
    // are set later by `bindInstances`, because the starting offset differs from draw to draw.
    for (GLuint a = 3; a <= 8; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
    m.count = GLsizei(data.indices.size());
    gl::BindVertexArray(0);
  }

  // Points the instance attributes of `mesh` at the instances from `first` on.
  void bindInstances(const Mesh& mesh, std::size_t first) {
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 can't start a draw at a given instance, so the start is built into the pointers. For
    // first = 10 the base is 10 * 84 = 840 bytes.
    const std::size_t base = first * sizeof(Instance);
    // A matrix fills four attribute slots, one per column of 16 bytes. Column 2 of instance 10 is
    // therefore slot 5 at 840 + 32 = 872.
    for (GLuint col = 0; col < 4; ++col) {
      gl::VertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + col * 4 * sizeof(float)));
    }
    gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, colour)));
    gl::VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, lit)));
  }

  // Works like `modelMesh`: a live entry is reused, and an expired one at the same address is
  // replaced. The pixels are read only once, so later changes to a living sprite's pixels don't
  // show.
  GLuint spriteTexture(const std::shared_ptr<const Sprite>& sprite) {
    auto it = sprites.find(sprite.get());
    if (it != sprites.end() && !it->second.sprite.expired()) return it->second.texture;
    if (it != sprites.end()) {
      gl::DeleteTextures(1, &it->second.texture);
      sprites.erase(it);
    }
    const GLuint t = makeTexture(sprite->width(), sprite->height(), GL_RGBA, sprite->pixels().data());
    sprites[sprite.get()] = {sprite, t};
    return t;
  }

  // Looks only at the serial, so an atlas whose contents change has to come with a new serial to
  // be uploaded again.
  GLuint atlasTexture(const Font::Atlas& atlas) {
    auto it = atlases.find(atlas.serial);
    if (it != atlases.end()) return it->second;
    const GLuint t = makeTexture(atlas.width, atlas.height, GL_RED, atlas.coverage.data());
    atlases[atlas.serial] = t;
    return t;
  }

  void dropExpiredSprites() {
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (it->second.sprite.expired()) {
        gl::DeleteTextures(1, &it->second.texture);
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
  }

  void drawCamera(const World& world, const Camera& cam, const FrameSize& size, bool first);
  void drawUi(const FrameSize& size);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as deleting it through the unique_ptr requires.
Renderer::~Renderer() = default;

// Needs a current GL context. The functions are loaded before anything else, as even cleaning up
// calls them.
std::unique_ptr<Renderer> Renderer::create(void* (*lookup)(const char*), std::string* why) {
  if (const char* missing = gl::load(lookup)) {
    if (why) *why = std::string("OpenGL 3.3 core is missing ") + missing;
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer());
  Impl& m = *r->impl_;
  const std::string litFragment = sceneFragment();
  m.sceneProgram = link(sceneVertex, litFragment.c_str(), why);
  m.uiProgram = link(uiVertex, uiFragment, why);
  m.skinnedProgram = link(skinnedVertex, litFragment.c_str(), why);
  // All three programs are tried before this check, so with several failures `why` holds the last
  // one. Whatever did link is freed with `r`.
  if (!m.sceneProgram || !m.uiProgram || !m.skinnedProgram) return nullptr;
  m.sceneLit.find(m.sceneProgram);
  m.skinnedLit.find(m.skinnedProgram);
  m.sModel = gl::GetUniformLocation(m.skinnedProgram, "uModel");
  m.sBones = gl::GetUniformLocation(m.skinnedProgram, "uBones");
  m.sColour = gl::GetUniformLocation(m.skinnedProgram, "uColour");
  m.uSize = gl::GetUniformLocation(m.uiProgram, "uSize");
  m.uTexture = gl::GetUniformLocation(m.uiProgram, "uTexture");
  m.uGlyphs = gl::GetUniformLocation(m.uiProgram, "uGlyphs");

  gl::GenBuffers(1, &m.instanceBuffer);
  // Every kind below Count needs an upload here; one without it would keep an index count of 0 and
  // draw nothing.
  m.upload(MeshKind::Box, makeBox());
  m.upload(MeshKind::Sphere, makeSphere(10, 16));
  m.upload(MeshKind::Cylinder, makeCylinder(14));
  m.upload(MeshKind::Plane, makePlane());
  m.upload(MeshKind::Disc, makeDisc(28));

  gl::GenVertexArrays(1, &m.uiVao);
  gl::BindVertexArray(m.uiVao);
  gl::GenBuffers(1, &m.uiBuffer);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.uiBuffer);
  gl::EnableVertexAttribArray(0);
  // Each pointer names only the first float of its group, so x and y, u and v, and the four colour
  // values have to stay next to each other in UiVertex.
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
  gl::BindVertexArray(0);

  const std::uint8_t white[4] = {255, 255, 255, 255};
  m.white = makeTexture(1, 1, GL_RGBA, white);
  return r;
}

// Draws the gathered list from one camera. The list is shared by all cameras and only read here,
// while the sorting, the instance data and the lighting are redone for each eye.
void Renderer::Impl::drawCamera(const World& world, const Camera& cam, const FrameSize& size, bool first) {
  const SceneObject& o = cam.object();
  // A near plane at 0 or a far plane no further than the near one would break the projection. With
  // both set to 0, they become 0.01 and 0.02.
  const float nearClip = std::max(0.01f, cam.nearClip);
  const float farClip = std::max(nearClip + 0.01f, cam.farClip);
  const float aspect = float(size.width) / float(std::max(1, size.height));
  // The field of view is vertical and in degrees; it is kept off 0 and 180, where the projection
  // has no usable value.
  const glm::mat4 proj = glm::perspective(glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f)), aspect, nearClip, farClip);
  const glm::mat4 eye = glm::translate(glm::mat4(1.f), o.position()) * glm::mat4_cast(o.rotation());
  // The inverse brings the world into the camera's frame, and the flip comes after it: a point 5 m
  // ahead has z = 5 there and -5 for GL.
  const glm::mat4 view = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1)) * glm::inverse(eye);
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 eyePos = o.position();

  // Later cameras clear only depth, so they draw over the earlier picture without being hidden by
  // it.
  gl::Clear(first ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

  // Solid instances grouped by mesh; blended ones far to near, so overlapping glows and
  // shadows add up in the right order.
  std::vector<const DrawItem*> order;
  order.reserve(list.size());
  for (const DrawItem& d : list.solid) order.push_back(&d);
  // Puts equal meshes side by side, so that each kind takes one draw call. Depth testing makes the
  // order of solids irrelevant to the picture.
  std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) { return a->mesh < b->mesh; });
  const std::size_t solidCount = order.size();
  std::vector<std::pair<float, const DrawItem*>> blended;
  blended.reserve(list.blended.size());
  for (const DrawItem& d : list.blended) {
    const glm::vec3 at(d.model[3]);
    // Shadow blobs lie on the ground under everything else that is see-through.
    const float dist = d.mesh == MeshKind::Disc ? 1e9f : glm::length(at - eyePos);
    blended.emplace_back(dist, &d);
  }
  std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Solids fill the front of `order` and blended items the rest, with solidCount as the border.
  // These are pointers into `list`, which mustn't change until both parts are drawn.
  for (const auto& [dist, d] : blended) order.push_back(d);

  instances.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const DrawItem& d = *order[i];
    std::copy_n(glm::value_ptr(d.model), 16, instances[i].model);
    std::copy_n(glm::value_ptr(d.colour), 4, instances[i].colour);
    instances[i].lit = d.lit ? 1.f : 0.f;
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // Counting at least one instance gives the buffer storage even when the scene is empty.
  const std::size_t bytes = std::max<std::size_t>(1, instances.size()) * sizeof(Instance);
  if (bytes > instanceCapacity) {
    // Doubling avoids a new allocation each time the scene grows a little: 100 instances need 8400
    // bytes and get 16800, enough for 200.
    instanceCapacity = bytes * 2;
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity), nullptr, GL_STREAM_DRAW);
  }
  if (!instances.empty()) gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data());

  lighting.viewProj = viewProj;
  // Points towards the sun, because the shader compares it with the surface normal: high up, a
  // little to the right and towards -z.
  lighting.sun = glm::normalize(glm::vec3(0.35f, 0.85f, -0.4f));
  lighting.eye = eyePos;
  // Pulls the fog in for short views, so things fade before the far plane cuts them off. A far
  // clip of 60 gives 30 to 60, and one of 1000 gives 40 to 140.
  lighting.fog = {std::min(40.f, farClip * 0.5f), std::min(140.f, farClip)};
  gatherLights(world, eyePos, lighting.lamps);
  // Overwritten by each camera, so after the frame it holds the last one's count.
  stats.lights = int(lighting.lamps.size());
  gl::UseProgram(sceneProgram);
  // Uniforms go to the program in use, so this has to follow UseProgram.
  sceneLit.set(lighting);

  // Set anew for every camera, since the previous frame's UI turned depth testing and culling off.
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);
  // Draws each stretch of neighbours that share a mesh with one call: Box, Box, Sphere, Box takes
  // three. Blended items are left in distance order even when that splits them into more calls.
  auto drawRuns = [&](std::size_t from, std::size_t to) {
    std::size_t i = from;
    while (i < to) {
      std::size_t j = i + 1;
      while (j < to && order[j]->mesh == order[i]->mesh) ++j;
      const Mesh& mesh = meshes[std::size_t(order[i]->mesh)];
      bindInstances(mesh, i);
      gl::DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, GLsizei(j - i));
      i = j;
    }
  };
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  drawRuns(0, solidCount);
  // Skinned models write depth, so they come before the blended items, which can then be hidden
  // behind them. The call may switch programs, hence the UseProgram after it.
  drawSkinned();
  gl::UseProgram(sceneProgram);
  gl::Enable(GL_BLEND);
  // Alpha has factors of its own so that an opaque picture stays opaque: half-clear over solid
  // gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended items are still hidden by solids but don't hide one another.
  gl::DepthMask(GL_FALSE);
  drawRuns(solidCount, order.size());
  // Clearing depth obeys this mask, so leaving it off would make the next camera's clear do
  // nothing.
  gl::DepthMask(GL_TRUE);
  gl::BindVertexArray(0);
  stats.sceneItems += order.size();
}

// Rebuilds all UI vertices each frame and draws them in the order they were gathered, later ones
// on top. The cameras have to be drawn first, as nothing here tests depth.
void Renderer::Impl::drawUi(const FrameSize& size) {
  ui.clear();
  gatherUi(size.uiScale, Font::standard().get(), ui);
  stats.uiVertices = ui.vertices.size();
  if (ui.vertices.empty()) return;
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(uiProgram);
  gl::Uniform2f(uSize, float(size.width), float(size.height));
  gl::Uniform1i(uTexture, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindVertexArray(uiVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiBuffer);
  const std::size_t bytes = ui.vertices.size() * sizeof(UiVertex);
  // Grows like the instance buffer, to twice what is needed, and otherwise overwrites from the
  // start.
  if (bytes > uiCapacity) {
    uiCapacity = bytes * 2;
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiCapacity), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui.vertices.data());
  for (const UiBatch& b : ui.batches) {
    if (b.count == 0) continue;
    // White stays in place when a batch has no sprite or atlas, so its plain colour is drawn. A
    // glyph batch without an atlas comes out as solid boxes, since white's red channel is 1.
    GLuint texture = white;
    if (b.texture == UiTexture::Sprite && b.sprite) texture = spriteTexture(b.sprite);
    if (b.texture == UiTexture::Glyphs && b.atlas) texture = atlasTexture(*b.atlas);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::Uniform1i(uGlyphs, b.texture == UiTexture::Glyphs ? 1 : 0);
    gl::DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
  }
  gl::BindVertexArray(0);
}

void Renderer::draw(const World& world, double time, const FrameSize& size) {
  Impl& m = *impl_;
  m.stats = {};
  gl::Viewport(0, 0, size.width, size.height);
  gl::ClearColor(skyColour.r, skyColour.g, skyColour.b, 1.f);

  std::vector<const Camera*> cameras;
  // Disabled cameras and ones already destroyed are skipped; they may still be in the world's
  // list.
  for (const Camera* c : world.findAll<Camera>()) {
    if (c->isActiveAndEnabled() && !c->object().destroyed()) cameras.push_back(c);
  }
  // Cameras with a lower depth are drawn first and covered by higher ones. Equal depths keep the
  // order in which the world lists them.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  m.list.clear();
  // Bodies are drawn between their last two physics steps by how far time has gone past the last.
  const float betweenSteps = Engine::exists() ? float(Engine::current().clock().betweenSteps()) : 1.f;
  // Gathered once for all cameras, so each of them sees the same moment.
  gatherScene(world, time, m.memory, m.list, betweenSteps);
  // The first camera normally clears the picture. Without one, this keeps the last frame from
  // showing behind the UI.
  if (cameras.empty()) gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (std::size_t i = 0; i < cameras.size(); ++i) m.drawCamera(world, *cameras[i], size, i == 0);
  m.stats.cameras = int(cameras.size());
  m.drawUi(size);
  // The caches are swept after drawing, so a sprite or model released between frames keeps its GPU
  // copy until the end of the next draw.
  m.dropExpiredSprites();
  m.dropExpiredModels();
}

// Replaces the whole list, so an empty one brings everything back.
void Renderer::leaveOut(std::vector<HandleId> objects) { impl_->memory.leftOut = std::move(objects); }

// Returns tightly packed RGBA rows. It reads the back buffer, so it has to be called after drawing
// and before the swap, which leaves that buffer undefined.
std::vector<std::uint8_t> Renderer::readPixels(int width, int height) const {
  std::vector<std::uint8_t> rows(std::size_t(width) * std::size_t(height) * 4);
  gl::ReadBuffer(GL_BACK);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL counts rows from the bottom; pictures count them from the top.
  std::vector<std::uint8_t> out(rows.size());
  const std::size_t stride = std::size_t(width) * 4;
  for (int y = 0; y < height; ++y) {
    // For a height of 720, row 0 of the picture comes from GL's row 719.
    std::copy_n(&rows[std::size_t(height - 1 - y) * stride], stride, &out[std::size_t(y) * stride]);
  }
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;  // the window has no see-through parts
  return out;
}

// Waits until the GPU has completed all commands given so far.
void Renderer::finish() const { gl::Finish(); }

// The reference stays good as long as the renderer, but the next draw resets the numbers behind
// it.
const RenderStats& Renderer::stats() const { return impl_->stats; }

}  // namespace wb
