// Skeletal animation: a glTF file read through the importer (the importer's own sample skin,
// checked against matrices worked out by hand), clips named by controller states, and the pose
// an animator shows through cross-fades and layers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "AnimationFixture.h"
#include "animation/GltfImport.h"
#include "animation/Model.h"
#include "animation/SkinnedModel.h"
#include "content/AssetLibrary.h"

namespace wb::test {
namespace {

// Installed by assimp-testmodels (scripts/install-deps).
constexpr const char* kSimpleSkin = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";

void expectNear(const glm::mat4& actual, const glm::mat4& expected, const std::string& what) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4) << what << " [" << c << "][" << r << "]";
  }
}

glm::mat4 translate(float x, float y, float z) { return glm::translate(glm::mat4(1.f), {x, y, z}); }
glm::mat4 turnZ(float degrees) { return glm::rotate(glm::mat4(1.f), glm::radians(degrees), {0.f, 0.f, 1.f}); }

TEST(GltfImport, TheSampleSkinLoadsAndItsJointMatricesMatchAHandComputation) {
  ContentErrors errors("simple_skin.gltf");
  std::shared_ptr<Model> model = importGltf(kSimpleSkin, errors);
  ASSERT_TRUE(model) << errors.joined();
  EXPECT_TRUE(errors.empty()) << errors.joined();

  // Three nodes: the mesh's node, the lower joint one metre up, the upper joint on it.
  ASSERT_EQ(model->skeleton.bones.size(), 3u);
  EXPECT_EQ(model->skeleton.bones[1].parent, 0);
  EXPECT_EQ(model->skeleton.bones[2].parent, 1);
  ASSERT_EQ(model->meshes.size(), 1u);
  const ModelMesh& mesh = model->meshes[0];
  ASSERT_TRUE(mesh.skinned());
  EXPECT_EQ(mesh.positions.size(), 10u);
  EXPECT_EQ(mesh.indices.size(), 24u);
  ASSERT_EQ(mesh.joints.size(), 2u);
  ASSERT_EQ(model->clips.size(), 1u);
  const AnimationClip& clip = *model->clips[0];
  EXPECT_NEAR(clip.duration, 5.5, 1e-6);

  // The upper joint turns about z: 0 at 0 s, 45 degrees at 0.5 s, 90 from 1 s to 1.5 s, back to
  // 0 at 2.5 s, then the same the other way from 3 s. The file's 45-degree key is (0.383, 0.924),
  // 45.028 degrees. Both inverse bind matrices move the bind pose's pivot (0.5, 1) to the origin.
  struct Case {
    double time;
    float degrees;
  };
  const std::vector<int> binding = clip.bind(model->skeleton);
  for (Case c : {Case{0.25, 22.514f}, Case{1.25, 90.f}, Case{3.75, -67.514f}}) {
    Pose pose = restPose(model->skeleton);
    clip.sample(c.time, binding, pose);
    std::vector<glm::mat4> bones, skin;
    modelMatrices(model->skeleton, pose, bones);
    skinMatrices(mesh, bones, skin);
    const std::string at = "at " + std::to_string(c.time) + " s";
    const int upper = mesh.joints[0] == 2 ? 0 : 1;
    expectNear(skin[std::size_t(1 - upper)], translate(-0.5f, 0.f, 0.f), "lower joint " + at);
    expectNear(skin[std::size_t(upper)], translate(0, 1, 0) * turnZ(c.degrees) * translate(-0.5f, -1.f, 0.f),
               "upper joint " + at);
  }
}

TEST(GltfImport, AControllerStateNamesAClipInAModelFileUnderTheContentFolder) {
  registerAnimationTypes();
  ContentFolder content;
  std::ifstream in(kSimpleSkin);
  content.write("models/Skin.gltf", std::string(std::istreambuf_iterator<char>(in), {}));
  content.write("models/Broken.gltf", "{ not glTF");
  ContentErrors errors("animators/Skin.json");
  auto c = parseAnimatorControllerText(R"({"kind": "AnimatorController", "layers": [{"name": "L", "states": [
      {"name": "Wave", "clip": "models/Skin.gltf#clip0", "loop": true}, {"name": "Bad", "clip": "models/Broken.gltf#x"}]}]})",
                                       errors);
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->layers[0].states[0].clip);
  EXPECT_NEAR(c->layers[0].states[0].length, 5.5, 1e-6);
  ASSERT_EQ(errors.lines().size(), 1u) << errors.joined();
  EXPECT_NE(errors.lines()[0].find("/layers/0/states/1/clip: expected a model that loads, got \"models/Broken.gltf\""),
            std::string::npos)
      << errors.joined();
}

TEST(GltfImport, AFileThatIsNotGltfIsRefusedWithTheImportersReason) {
  ContentErrors errors("models/Broken.gltf");
  EXPECT_FALSE(importGltf("/nonexistent/Broken.gltf", errors));
  ASSERT_EQ(errors.lines().size(), 1u);
  EXPECT_NE(errors.lines()[0].find("models/Broken.gltf: /: cannot be read as glTF"), std::string::npos) << errors.joined();
}

// The shipped clip files repeat many clips (every fighter's set has the same hits and deaths):
// a track equal to one already read is the same object, one that differs in a key or its bone
// is not.
TEST(GltfImport, TracksEqualAcrossClipFilesAreKeptOnceAndTracksThatDifferApart) {
  const std::string clips = AssetLibrary::defaultRoot() + "/models/clips/";
  ContentErrors errors("clips");
  std::shared_ptr<Model> bunt = importGltf(clips + "EnemyBunt.gltf", errors);
  std::shared_ptr<Model> sword = importGltf(clips + "EnemySword.gltf", errors);
  ASSERT_TRUE(bunt && sword) << errors.joined();
  const auto hitA = bunt->findClip("Base Layer/Hit1"), hitB = sword->findClip("Base Layer/Hit1");
  const auto kick = bunt->findClip("Base Layer/Kick1");
  ASSERT_TRUE(hitA && hitB && kick);
  ASSERT_EQ(hitA->tracks.size(), hitB->tracks.size());
  for (std::size_t i = 0; i < hitA->tracks.size(); ++i) EXPECT_EQ(hitA->tracks[i], hitB->tracks[i]) << hitA->tracks[i]->bone;
  int shared = 0;
  for (const auto& t : kick->tracks) {
    for (const auto& h : hitA->tracks) shared += t == h;
  }
  EXPECT_LT(shared, int(kick->tracks.size()));

  const BoneTrack base{"arm", {{0.f, glm::vec3(1.f)}}, {{0.f, glm::quat(1, 0, 0, 0)}, {1.f, glm::quat(0, 1, 0, 0)}}, {}};
  const auto kept = shareTrack(base);
  BoneTrack otherBone = base, otherKey = base, otherTime = base;
  otherBone.bone = "leg";
  otherKey.translation[0].value.y = 2.f;
  otherTime.rotation[1].time = 0.5f;
  EXPECT_EQ(shareTrack(base), kept);
  for (const BoneTrack& t : {otherBone, otherKey, otherTime}) EXPECT_NE(shareTrack(t), kept);
}

// A run that draws nothing keeps a model's skeleton and clips and leaves its meshes out.
TEST(GltfImport, ARunThatKeepsNoMeshesStillHasTheSkeletonAndClips) {
  ContentErrors errors("simple_skin.gltf");
  setModelMeshesKept(false);
  std::shared_ptr<Model> bare = importGltf(kSimpleSkin, errors);
  setModelMeshesKept(true);
  std::shared_ptr<Model> full = importGltf(kSimpleSkin, errors);
  ASSERT_TRUE(bare && full) << errors.joined();
  EXPECT_TRUE(bare->meshes.empty());
  EXPECT_EQ(full->meshes.size(), 1u);
  EXPECT_EQ(bare->skeleton.bones.size(), full->skeleton.bones.size());
  ASSERT_EQ(bare->clips.size(), 1u);
  EXPECT_EQ(bare->clips[0]->tracks, full->clips[0]->tracks);
}

// One bone, "arm", and clips that hold it at one angle about x or swing it.
std::shared_ptr<AnimationClip> clipOf(const std::string& name, double duration,
                                      std::vector<Keyframe<glm::quat>> keys) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->duration = duration;
  clip->tracks.push_back(shareTrack({"arm", {}, std::move(keys), {}}));
  return clip;
}

glm::quat aboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

float angleOf(const BoneTransform& t) { return glm::degrees(glm::angle(t.rotation)) * (glm::axis(t.rotation).x < 0 ? -1.f : 1.f); }

class SkeletalPose : public AnimationFixture {
 protected:
  SkeletalPose() {
    auto model = std::make_shared<Model>();
    model->skeleton.bones = {{"hips", -1, {}}, {"arm", 0, {}}};
    model->clips.push_back(clipOf("Swing", 1.0, {{0.f, aboutX(0)}, {1.f, aboutX(90)}}));
    model->clips.push_back(clipOf("Hold", 0.5, {{0.f, aboutX(-40)}}));
    model->clips.push_back(clipOf("Raise", 2.0, {{0.f, aboutX(60)}}));
    AssetLibrary::shared().put("test/Arm.gltf", model);
    skeleton = model->skeleton;
    arm = model;
  }
  ~SkeletalPose() override { AssetLibrary::shared().clear(); }

  float armAngle(const Animator& a) {
    Pose pose;
    a.evaluatePose(skeleton, pose);
    return angleOf(pose[1]);
  }

  Skeleton skeleton;
  std::shared_ptr<Model> arm;
};

constexpr const char* kArm = R"({
  "kind": "AnimatorController",
  "layers": [
    {"name": "Base Layer", "states": [
      {"name": "Swing", "clip": "test/Arm.gltf#Swing", "loop": true},
      {"name": "Hold", "clip": "test/Arm.gltf#Hold", "length": 0.5},
      {"name": "Empty", "length": 1}]},
    {"name": "Upper", "weight": 0.5, "states": [
      {"name": "Null"},
      {"name": "Raise", "clip": "test/Arm.gltf#Raise"}]}
  ]})";

TEST_F(SkeletalPose, AStateSamplesItsClipAtItsTimeAndLoops) {
  Animator& a = animator(kArm);
  EXPECT_NEAR(a.sample(0).length(), 1.0, 1e-9);  // the clip's length, none given
  EXPECT_NEAR(armAngle(a), 0.f, 1e-3);
  step(0.25);
  EXPECT_NEAR(armAngle(a), 22.5f, 1e-2);
  step(1.0);  // 1.25 s into a looping 1 s clip
  EXPECT_NEAR(armAngle(a), 22.5f, 1e-2);
}

TEST_F(SkeletalPose, ACrossFadeBlendsSourceAndDestinationByItsProgress) {
  Animator& a = animator(kArm);
  step(0.5);  // Swing at 45 degrees
  a.crossFadeSeconds("Hold", 0.5f);
  step(0.25);  // the blend is half way; Swing has moved on to 0.75 s, 67.5 degrees
  EXPECT_TRUE(a.inTransition(0));
  EXPECT_NEAR(armAngle(a), (67.5f - 40.f) / 2, 0.5f);
  step(0.25);
  EXPECT_FALSE(a.inTransition(0));
  EXPECT_NEAR(armAngle(a), -40.f, 1e-2);
  // A state without a clip shows the rest pose; a fade to it eases the arm back, not holds it.
  a.crossFadeSeconds("Empty", 0.5f);
  step(0.25);
  EXPECT_NEAR(armAngle(a), -20.f, 0.5f);
  step(0.25);
  EXPECT_NEAR(armAngle(a), 0.f, 1e-2);
}

TEST_F(SkeletalPose, AFurtherLayerIsLaidOverByItsWeightAndAnEmptyStateCoversNothing) {
  Animator& a = animator(kArm);
  a.play("Hold");
  step(0.1);
  EXPECT_NEAR(armAngle(a), -40.f, 1e-2);  // the upper layer's Null leaves the base alone
  a.play("Raise", 1);
  step(0.1);
  EXPECT_NEAR(armAngle(a), 10.f, 0.5f);  // half way from -40 to 60
  a.setLayerWeight(1, 1.f);
  EXPECT_NEAR(armAngle(a), 60.f, 1e-2);
}

// Anchors share their parent's inverted frame; one below another anchor, and one after it
// below the fighter again, must still land on their bones as the parent stands at that moment.
TEST_F(SkeletalPose, AnchorsBelowTheFighterAndBelowAnotherAnchorLandOnTheirBones) {
  Animator& a = animator(kArm);
  SceneObject& fighter = a.object();
  fighter.setPosition({3, 1, -2});
  fighter.setRotation(glm::angleAxis(glm::radians(70.f), glm::vec3(0, 1, 0)));
  fighter.setLocalScale(glm::vec3(1.5f));
  SkinnedModel* model = fighter.add<SkinnedModel>();
  model->model = arm;
  auto anchorOn = [&](const char* name, SceneObject* parent, const char* bone, glm::vec3 offset) {
    SceneObject& o = world().create(name, parent);
    BoneAnchor* b = o.add<BoneAnchor>();
    b->bone = bone;
    b->offset = offset;
    return b;
  };
  BoneAnchor* hand = anchorOn("Hand", &fighter, "arm", {0, 0.5f, 0});
  BoneAnchor* grip = anchorOn("Grip", &hand->object(), "arm", {0.2f, 0.9f, 0.1f});
  BoneAnchor* hip = anchorOn("Hip", &fighter, "hips", {0.3f, 0, 0});
  step(0.5);  // the arm swung 45 degrees: the hand has left where it was made
  const int armBone = arm->skeleton.find("arm"), hipsBone = arm->skeleton.find("hips");
  for (auto [b, bone] : {std::pair{hand, armBone}, std::pair{grip, armBone}, std::pair{hip, hipsBone}}) {
    SCOPED_TRACE(b->object().name());
    EXPECT_LT(glm::distance(b->object().position(), model->bonePoint(bone, b->offset)), 1e-4f);
    const glm::quat turn = fighter.rotation() * glm::quat_cast(glm::mat3(model->boneMatrices()[std::size_t(bone)]));
    EXPECT_GT(std::abs(glm::dot(b->object().rotation(), glm::normalize(turn))), 1.f - 1e-5f);
  }
}

// A limb is posed only when something reads it, from what the frame's refresh read: it must read
// as if posed then, whatever moved or changed since, and so must what hangs below it.
TEST_F(SkeletalPose, ALimbReadLateReadsWhereItsFramesPoseHadPutIt) {
  struct Fighter {
    Animator* animator;
    SceneObject* hand;
    SceneObject* tip;  // hangs below the hand, as a weapon does
  };
  auto fighter = [&](const char* name) {
    Animator& a = animator(kArm, name);
    a.object().setPosition({1, 0, 2});
    SkinnedModel* model = a.object().add<SkinnedModel>();
    model->model = arm;
    SceneObject& hand = world().create("Hand", &a.object());
    hand.add<BoneAnchor>()->bone = "arm";
    SceneObject& tip = world().create("Tip", &hand);
    tip.setLocalPosition({0, 0.4f, 0});
    return Fighter{&a, &hand, &tip};
  };
  Fighter late = fighter("Late"), prompt = fighter("Prompt");
  for (Fighter* f : {&late, &prompt}) f->animator->play("Raise", 1);
  for (int frame = 0; frame < 12; ++frame) {
    step(0.05);
    // One is read at once, every frame; the other, first the tip, only now and then.
    prompt.hand->position();
    // Then both fighters move and their upper layers change, which a pose made now would show:
    // the limbs go along with the fighter, in the pose the frame gave them.
    for (Fighter* f : {&late, &prompt}) {
      f->animator->object().setPosition(f->animator->object().position() + glm::vec3(0.3f, 0, 0));
      f->animator->setLayerWeight(1, frame % 2 ? 0.25f : 0.75f);
    }
    if (frame % 4 != 3) continue;
    SCOPED_TRACE(frame);
    EXPECT_EQ(late.tip->position(), prompt.tip->position());
    EXPECT_EQ(late.hand->position(), prompt.hand->position());
    EXPECT_EQ(late.hand->rotation(), prompt.hand->rotation());
    EXPECT_GT(glm::distance(late.tip->position(), late.animator->object().position()), 0.1f);
  }
}

TEST(ControllerClips, AClipReferenceThatNamesNothingIsReportedWithItsPointer) {
  auto model = std::make_shared<Model>();
  model->clips.push_back(clipOf("Swing", 1.0, {{0.f, aboutX(0)}}));
  AssetLibrary::shared().put("test/Arm.gltf", model);
  struct Case {
    const char* state;
    const char* error;
  };
  const Case cases[] = {
      {R"({"name": "A", "clip": "test/Arm.gltf"})", "/layers/0/states/0/clip: expected \"<model id>#<clip name>\""},
      {R"({"name": "A", "clip": "test/Arm.gltf#Kick"})", "/layers/0/states/0/clip: the model \"test/Arm.gltf\" has no clip \"Kick\""},
      {R"({"name": "A", "clip": "test/Missing.gltf#Kick"})", "/layers/0/states/0/clip: expected a model that loads"},
      {R"({"name": "A", "clip": "test/Arm.gltf#Swing", "length": 0.8})",
       "/layers/0/states/0/length: the clip \"Swing\" lasts 1 s, not 0.8 s"},
  };
  for (const Case& c : cases) {
    ContentErrors errors("animators/A.json");
    auto controller = parseAnimatorControllerText(
        std::string(R"({"kind": "AnimatorController", "layers": [{"name": "L", "states": [)") + c.state + "]}]}", errors);
    EXPECT_TRUE(controller) << c.state;  // the state stays, without its clip
    ASSERT_EQ(errors.lines().size(), 1u) << errors.joined();
    EXPECT_NE(errors.lines()[0].find(std::string("animators/A.json: ") + c.error), std::string::npos) << errors.joined();
  }
  AssetLibrary::shared().clear();
}

}  // namespace
}  // namespace wb::test
