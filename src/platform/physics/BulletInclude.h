#pragma once
// Bullet's headers through one door: they are treated as system headers, so their own
// warnings do not fail our warnings-as-errors builds.
#pragma GCC system_header
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexPlaneCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
