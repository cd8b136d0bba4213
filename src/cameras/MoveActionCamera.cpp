// Finding the glide's end and the point it frames once, then easing toward them.
#include "cameras/MoveActionCamera.h"

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>

#include "animation/SkinnedModel.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "session/GameManager.h"

namespace {

// The turn that takes the direction to `from` onto the direction to `to`, seen from `eye`.
glm::quat turnBetween(glm::vec3 eye, glm::vec3 from, glm::vec3 to) {
  const glm::vec3 a = from - eye, b = to - eye;
  if (glm::length2(a) < 1e-6f || glm::length2(b) < 1e-6f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 u = glm::normalize(a), v = glm::normalize(b);
  const float d = glm::dot(u, v);
  // Already there, or straight behind the camera, where no turn makes sense.
  if (d > 1.f - 1e-7f || d < -0.999f) return glm::quat(1, 0, 0, 0);
  return glm::normalize(glm::quat(1.f + d, glm::cross(u, v)));
}

}  // namespace

void MoveActionCamera::onBegin() {
  GameManager* game = GameManager::instance.get();
  if (game && game->player) {
    cameraPosition2 = wb::Ref<wb::SceneObject>(game->player->find("CameraPosition2"));
    lookAt = wb::Ref<wb::SceneObject>(game->player->find("lookAt"));
  }
}

void MoveActionCamera::onFrame() {
  if (!cameraPosition2) return;
  const float dt = float(wb::clock().deltaTime());
  const float t = std::clamp(speed * dt, 0.f, 1.f);
  object().setPosition(glm::mix(object().position(), cameraPosition2->position(), t));
  // The glide's own rotation, without the turn after the body.
  const glm::quat glide = glm::slerp(glm::inverse(follow_) * object().rotation(), cameraPosition2->rotation(), t);
  // The glide's end is framed for the fighter standing still, and its "lookAt" rides on the
  // chest (a bone marker): the view turns by as much as the clip carries that point from its rest
  // place, seen from the camera. The camera's place keeps to the root: a camera that bobbed with
  // every blow would be worse than one that pans after the body.
  glm::quat wanted(1, 0, 0, 0);
  const wb::BoneAnchor* anchor = lookAt ? lookAt->get<wb::BoneAnchor>() : nullptr;
  const wb::SceneObject* body = lookAt ? lookAt->parent() : nullptr;
  const wb::SkinnedModel* model = body ? body->get<wb::SkinnedModel>() : nullptr;
  if (anchor && model) wanted = turnBetween(object().position(), model->restPlace(*anchor), lookAt->position());
  follow_ = glm::slerp(follow_, wanted, std::clamp(followSpeed * dt, 0.f, 1.f));
  object().setRotation(glm::normalize(follow_ * glide));
}
