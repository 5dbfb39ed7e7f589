#include "engine/physics/RaycastVehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

namespace {

// The wheels' rays go through our queries, so they see the same layers and trigger rules as
// every other cast; the chassis is not hit, as a ray starting inside a collider never hits it.
struct Raycaster : btVehicleRaycaster {
    int mask = Physics::DefaultRaycastLayers;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const glm::vec3 a = detail::toGlm(from), b = detail::toGlm(to);
        const float length = glm::length(b - a);
        if (length <= 0.0f) return nullptr;
        RaycastHit hit;
        if (!Physics::raycast(a, (b - a) / length, &hit, length, mask, QueryTriggerInteraction::Ignore)) return nullptr;
        result.m_hitPointInWorld = detail::toBt(hit.point);
        result.m_hitNormalInWorld = detail::toBt(hit.normal);
        result.m_distFraction = hit.distance / length;
        // Friction is worked out against a body: static ground is Bullet's fixed body.
        if (hit.rigidbody)
            if (btRigidBody* other = detail::PhysicsWorld::bulletBody(*hit.rigidbody)) return other;
        return &btTypedConstraint::getFixedBody();
    }
};

} // namespace

struct RaycastVehicle::Impl : detail::PhysicsWorld::Action {
    Ref<Rigidbody> body;
    Raycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<WheelMount> mounts;
    std::vector<float> engine, brake, steer;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;

    // The body may have been rebuilt since the last step (a collider changed, it was switched
    // off and on): the Bullet vehicle is made again for the new one, wheels and all.
    btRaycastVehicle* current() {
        Rigidbody* rb = body.get();
        btRigidBody* b = rb ? detail::PhysicsWorld::bulletBody(*rb) : nullptr;
        if (!b) return nullptr;
        if (b != chassis || !vehicle) {
            chassis = b;
            vehicle = std::make_unique<btRaycastVehicle>(tuning, b, &raycaster);
            vehicle->setCoordinateSystem(0, 1, 2); // +x right, +y up, +z forward
            for (const WheelMount& m : mounts) {
                btWheelInfo& w = vehicle->addWheel(detail::toBt(m.position), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   m.suspensionRestLength, m.radius, tuning, m.front);
                w.m_suspensionStiffness = m.suspensionStiffness;
                w.m_wheelsDampingCompression = m.dampingCompression;
                w.m_wheelsDampingRelaxation = m.dampingRelaxation;
                w.m_frictionSlip = m.frictionSlip;
                w.m_rollInfluence = m.rollInfluence;
            }
            // A parked car must not fall asleep: it would not feel the engine.
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        return vehicle.get();
    }

    void updateAction(btCollisionWorld*, btScalar dt) override {
        btRaycastVehicle* v = current();
        if (!v) return;
        for (int i = 0; i < v->getNumWheels(); ++i) {
            v->applyEngineForce(engine[static_cast<size_t>(i)], i);
            v->setBrake(brake[static_cast<size_t>(i)], i);
            v->setSteeringValue(steer[static_cast<size_t>(i)], i);
        }
        v->updateVehicle(dt);
    }
    void debugDraw(btIDebugDraw*) override {}
};

RaycastVehicle::RaycastVehicle(Rigidbody& body, int groundMask) : impl_(std::make_unique<Impl>()) {
    impl_->body = &body;
    impl_->raycaster.mask = groundMask;
}

RaycastVehicle::~RaycastVehicle() { detach(); }

void RaycastVehicle::attach() {
    if (detail::PhysicsWorld* w = detail::PhysicsWorld::find()) w->addAction(*impl_);
}

void RaycastVehicle::detach() {
    if (impl_->world) impl_->world->removeAction(*impl_);
}

void RaycastVehicle::addWheel(const WheelMount& mount) {
    impl_->mounts.push_back(mount);
    impl_->engine.push_back(0.0f);
    impl_->brake.push_back(0.0f);
    impl_->steer.push_back(0.0f);
    impl_->vehicle.reset(); // made again with the new wheel at the next step
}

size_t RaycastVehicle::wheelCount() const { return impl_->mounts.size(); }
void RaycastVehicle::setEngineForce(size_t i, float f) {
    if (i < impl_->engine.size()) impl_->engine[i] = f;
}
void RaycastVehicle::setBrake(size_t i, float b) {
    if (i < impl_->brake.size()) impl_->brake[i] = b;
}
void RaycastVehicle::setSteering(size_t i, float r) {
    if (i < impl_->steer.size()) impl_->steer[i] = r;
}

WheelState RaycastVehicle::wheel(size_t i) const {
    WheelState s;
    const btRaycastVehicle* v = impl_->vehicle.get();
    if (!v || i >= static_cast<size_t>(v->getNumWheels())) return s;
    const btWheelInfo& w = v->getWheelInfo(static_cast<int>(i));
    s.onGround = w.m_raycastInfo.m_isInContact;
    s.suspensionLength = w.m_raycastInfo.m_suspensionLength;
    s.position = detail::toGlm(w.m_raycastInfo.m_hardPointWS + w.m_raycastInfo.m_wheelDirectionWS * w.m_raycastInfo.m_suspensionLength);
    s.spin = w.m_rotation;
    s.steering = w.m_steering;
    s.skid = w.m_skidInfo;
    return s;
}

float RaycastVehicle::forwardSpeed() const {
    const Rigidbody* rb = impl_->body.get();
    if (!rb) return 0.0f;
    return glm::dot(rb->velocity(), rb->rotation() * glm::vec3(0, 0, 1));
}

} // namespace eng
