// Runs the heap of build/bench/PeersBench (the scene files it writes) on ammo.js, Rapier and
// Jolt, the WebAssembly builds pinned in package-lock.json, and prints one line per engine and
// scene in PeersBench's form: "peer NAME BALLS settle_us sleep_s rest_us top_m", each figure the
// median over the repetitions (BENCH_REPS, default 3). Every engine keeps its own sleeping rule
// and solver settings as it ships them; the scene gives the bodies, materials and drag.
//
//   node run.mjs SCENE.json...
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';

const require = createRequire(import.meta.url);

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const n = v.length;
  return n === 0 ? 0 : n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The protocol of PeersBench: time every step; settle is the median of the first settleSteps,
// then step on until every ball sleeps (giveUpSteps at most), then time restSteps more.
function measure(world, scene) {
  const steps = [];
  let step = 0;
  const timed = () => {
    const start = performance.now();
    world.step();
    ++step;
    return (performance.now() - start) * 1000;
  };
  while (step < scene.settleSteps) steps.push(timed());
  const settleUs = median(steps);
  while (step < scene.giveUpSteps && !world.allAsleep()) timed();
  const sleepSeconds = step * scene.step;
  const top = world.top();
  steps.length = 0;
  for (let i = 0; i < scene.restSteps; ++i) steps.push(timed());
  world.free?.();
  return { settleUs, sleepSeconds, restUs: median(steps), top };
}

// Bullet compiled to WebAssembly: the same calls as PeersBench's Bullet used directly.
function ammoWorld(Ammo, scene) {
  const config = new Ammo.btDefaultCollisionConfiguration();
  const dispatcher = new Ammo.btCollisionDispatcher(config);
  const broadphase = new Ammo.btDbvtBroadphase();
  const solver = new Ammo.btSequentialImpulseConstraintSolver();
  const world = new Ammo.btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config);
  world.setGravity(new Ammo.btVector3(0, scene.gravity, 0));
  const at = (p) => {
    const t = new Ammo.btTransform();
    t.setIdentity();
    t.setOrigin(new Ammo.btVector3(p[0], p[1], p[2]));
    return t;
  };
  for (const w of scene.walls) {
    const shape = new Ammo.btBoxShape(new Ammo.btVector3(w.half[0], w.half[1], w.half[2]));
    const info = new Ammo.btRigidBodyConstructionInfo(
      0, new Ammo.btDefaultMotionState(at(w.center)), shape, new Ammo.btVector3(0, 0, 0));
    const body = new Ammo.btRigidBody(info);
    body.setFriction(Math.sqrt(scene.wallFriction));
    body.setRestitution(Math.sqrt(scene.wallBounciness));
    world.addRigidBody(body);
  }
  const sphere = new Ammo.btSphereShape(scene.radius);
  const inertia = new Ammo.btVector3(0, 0, 0);
  sphere.calculateLocalInertia(scene.mass, inertia);
  const damping = (drag) => 1 - Math.pow(1 + drag * scene.step, -1 / scene.step);
  const balls = scene.balls.map((p) => {
    const info = new Ammo.btRigidBodyConstructionInfo(
      scene.mass, new Ammo.btDefaultMotionState(at(p)), sphere, inertia);
    const body = new Ammo.btRigidBody(info);
    body.setFriction(Math.sqrt(scene.ballFriction));
    body.setRestitution(Math.sqrt(scene.ballBounciness));
    body.setDamping(damping(scene.drag), damping(scene.angularDrag));
    body.setLinearFactor(new Ammo.btVector3(1, 1, 0));
    body.setAngularFactor(new Ammo.btVector3(0, 0, 1));
    body.setCcdMotionThreshold(0.5 * scene.radius);
    body.setCcdSweptSphereRadius(0.9 * scene.radius);
    world.addRigidBody(body);
    return body;
  });
  return {
    step: () => world.stepSimulation(scene.step, 0, scene.step),
    allAsleep: () => balls.every((b) => !b.isActive()),
    top: () => Math.max(...balls.map((b) => b.getWorldTransform().getOrigin().y())) + scene.radius,
  };
}

// Rapier: friction and bounciness multiplied, as Bullet does, from their square roots.
function rapierWorld(R, scene) {
  const world = new R.World({ x: 0, y: scene.gravity, z: 0 });
  world.timestep = scene.step;
  const material = (desc, friction, bounciness) =>
    desc
      .setFriction(Math.sqrt(friction))
      .setFrictionCombineRule(R.CoefficientCombineRule.Multiply)
      .setRestitution(Math.sqrt(bounciness))
      .setRestitutionCombineRule(R.CoefficientCombineRule.Multiply);
  for (const w of scene.walls) {
    const body = world.createRigidBody(
      R.RigidBodyDesc.fixed().setTranslation(w.center[0], w.center[1], w.center[2]));
    world.createCollider(
      material(R.ColliderDesc.cuboid(w.half[0], w.half[1], w.half[2]), scene.wallFriction,
        scene.wallBounciness), body);
  }
  const balls = scene.balls.map((p) => {
    const body = world.createRigidBody(
      R.RigidBodyDesc.dynamic()
        .setTranslation(p[0], p[1], p[2])
        .setLinearDamping(scene.drag)
        .setAngularDamping(scene.angularDrag)
        .enabledTranslations(true, true, false)
        .enabledRotations(false, false, true)
        .setCcdEnabled(true));
    world.createCollider(
      material(R.ColliderDesc.ball(scene.radius), scene.ballFriction, scene.ballBounciness)
        .setMass(scene.mass), body);
    return body;
  });
  return {
    step: () => world.step(),
    allAsleep: () => balls.every((b) => b.isSleeping()),
    top: () => Math.max(...balls.map((b) => b.translation().y)) + scene.radius,
    free: () => world.free(),
  };
}

// Jolt: it takes the geometric mean of the two frictions itself (as the scene means), and the
// larger of the two bouncinesses.
function joltWorld(J, scene) {
  const MOVING = 1, FIXED = 0;
  const settings = new J.JoltSettings();
  settings.mMaxWorkerThreads = 1;
  const pairs = new J.ObjectLayerPairFilterTable(2);
  pairs.EnableCollision(FIXED, MOVING);
  pairs.EnableCollision(MOVING, MOVING);
  const layers = new J.BroadPhaseLayerInterfaceTable(2, 2);
  layers.MapObjectToBroadPhaseLayer(FIXED, new J.BroadPhaseLayer(0));
  layers.MapObjectToBroadPhaseLayer(MOVING, new J.BroadPhaseLayer(1));
  settings.mObjectLayerPairFilter = pairs;
  settings.mBroadPhaseLayerInterface = layers;
  settings.mObjectVsBroadPhaseLayerFilter =
    new J.ObjectVsBroadPhaseLayerFilterTable(layers, 2, pairs, 2);
  const jolt = new J.JoltInterface(settings);
  J.destroy(settings);
  const system = jolt.GetPhysicsSystem();
  system.SetGravity(new J.Vec3(0, scene.gravity, 0));
  const bodies = system.GetBodyInterface();
  const identity = new J.Quat(0, 0, 0, 1);
  for (const w of scene.walls) {
    const shape = new J.BoxShape(new J.Vec3(w.half[0], w.half[1], w.half[2]), 0.02, null);
    const s = new J.BodyCreationSettings(shape, new J.RVec3(w.center[0], w.center[1], w.center[2]),
      identity, J.EMotionType_Static, FIXED);
    s.mFriction = scene.wallFriction;
    s.mRestitution = scene.wallBounciness;
    bodies.CreateAndAddBody(s, J.EActivation_DontActivate);
    J.destroy(s);
  }
  const sphere = new J.SphereShape(scene.radius, null);
  const balls = scene.balls.map((p) => {
    const s = new J.BodyCreationSettings(sphere, new J.RVec3(p[0], p[1], p[2]), identity,
      J.EMotionType_Dynamic, MOVING);
    s.mFriction = scene.ballFriction;
    s.mRestitution = scene.ballBounciness;
    s.mLinearDamping = scene.drag;
    s.mAngularDamping = scene.angularDrag;
    s.mAllowedDOFs = J.EAllowedDOFs_TranslationX | J.EAllowedDOFs_TranslationY |
      J.EAllowedDOFs_RotationZ;
    s.mMotionQuality = J.EMotionQuality_LinearCast;
    s.mOverrideMassProperties = J.EOverrideMassProperties_CalculateInertia;
    s.mMassPropertiesOverride.mMass = scene.mass;
    const id = bodies.CreateAndAddBody(s, J.EActivation_Activate);
    J.destroy(s);
    return id;
  });
  return {
    step: () => jolt.Step(scene.step, 1),
    allAsleep: () => balls.every((id) => !bodies.IsActive(id)),
    top: () => Math.max(...balls.map((id) => bodies.GetPosition(id).GetY())) + scene.radius,
    free: () => J.destroy(jolt),
  };
}

async function main() {
  const files = process.argv.slice(2);
  if (files.length === 0) {
    console.error('usage: node run.mjs SCENE.json...');
    process.exit(2);
  }
  const repetitions = Number(process.env.BENCH_REPS) > 0 ? Number(process.env.BENCH_REPS) : 3;
  const scenes = files.map((f) => JSON.parse(readFileSync(f, 'utf8')));
  const Ammo = await require('ammojs-typed/wasm')();
  const R = (await import('@dimforge/rapier3d-compat')).default;
  await R.init();
  const J = await (await import('jolt-physics')).default();
  const peers = [
    ['ammo.js', (s) => ammoWorld(Ammo, s)],
    ['rapier', (s) => rapierWorld(R, s)],
    ['jolt', (s) => joltWorld(J, s)],
  ];
  for (const scene of scenes) {
    for (const [name, make] of peers) {
      const rs = [];
      for (let i = 0; i < repetitions; ++i) rs.push(measure(make(scene), scene));
      const m = (key) => median(rs.map((r) => r[key]));
      console.log(`peer ${name} ${scene.balls.length} ${m('settleUs').toFixed(1)} ` +
        `${m('sleepSeconds').toFixed(2)} ${m('restUs').toFixed(2)} ${m('top').toFixed(3)}`);
    }
  }
}

main().catch((e) => {
  console.error(`peers: ${e.stack || e}`);
  process.exit(1);
});
