#pragma once
// GLSL bodies of the passes that read what the scene drew (GlProgram adds the version line).

namespace engine::shaders {

// One triangle that covers the screen, made from the vertex number alone.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Edge smoothing after the fact, in the manner of FXAA: where the brightness steps sharply, find
// which way the edge runs, walk along it to both ends, and blend the pixel with its neighbour
// across the edge by how far it lies from the edge's ends. Smooth surfaces stay as they are. A
// multisampled window costs a software renderer about 200 ms at start and much of every frame;
// this costs one pass over the pod's edges.
inline constexpr const char* kFxaaFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;
layout(location = 0) out vec4 o_color;
float Luma(vec2 uv) { return dot(texture(u_scene, uv).rgb, vec3(0.299, 0.587, 0.114)); }
// The neighbourhood is read pixel for pixel: a software renderer filters every texture() read.
float LumaAt(ivec2 p, ivec2 last) {
  return dot(texelFetch(u_scene, clamp(p, ivec2(0), last), 0).rgb, vec3(0.299, 0.587, 0.114));
}
void main() {
  ivec2 px = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(u_scene, 0) - 1;
  vec4 centre = texelFetch(u_scene, px, 0);
  float lM = dot(centre.rgb, vec3(0.299, 0.587, 0.114));
  float lN = LumaAt(px + ivec2(0, 1), last);
  float lS = LumaAt(px - ivec2(0, 1), last);
  float lE = LumaAt(px + ivec2(1, 0), last);
  float lW = LumaAt(px - ivec2(1, 0), last);
  float lMax = max(lM, max(max(lN, lS), max(lE, lW)));
  float lMin = min(lM, min(min(lN, lS), min(lE, lW)));
  float range = lMax - lMin;
  if (range < max(0.0312, lMax * 0.125)) {
    o_color = vec4(centre.rgb, 1.0);
    return;
  }
  float lNE = LumaAt(px + ivec2(1, 1), last);
  float lSW = LumaAt(px - ivec2(1, 1), last);
  float lNW = LumaAt(px + ivec2(-1, 1), last);
  float lSE = LumaAt(px + ivec2(1, -1), last);
  // A horizontal edge changes across north and south, a vertical one across east and west.
  float edgeH = abs(lNW + lSW - 2.0 * lW) + 2.0 * abs(lN + lS - 2.0 * lM) + abs(lNE + lSE - 2.0 * lE);
  float edgeV = abs(lNW + lNE - 2.0 * lN) + 2.0 * abs(lW + lE - 2.0 * lM) + abs(lSW + lSE - 2.0 * lS);
  bool horizontal = edgeH >= edgeV;
  float l1 = horizontal ? lS : lW;
  float l2 = horizontal ? lN : lE;
  float g1 = abs(l1 - lM);
  float g2 = abs(l2 - lM);
  float across = horizontal ? u_texel.y : u_texel.x;
  float lEdge;
  if (g1 >= g2) {
    across = -across;
    lEdge = 0.5 * (l1 + lM);
  } else {
    lEdge = 0.5 * (l2 + lM);
  }
  float threshold = 0.25 * max(g1, g2);
  vec2 uv = v_uv;
  vec2 along = horizontal ? vec2(u_texel.x, 0.0) : vec2(0.0, u_texel.y);
  if (horizontal) uv.y += across * 0.5; else uv.x += across * 0.5;
  vec2 uv1 = uv - along;
  vec2 uv2 = uv + along;
  float e1 = Luma(uv1) - lEdge;
  float e2 = Luma(uv2) - lEdge;
  bool done1 = abs(e1) >= threshold;
  bool done2 = abs(e2) >= threshold;
  const float stride[7] = float[7](1.0, 1.0, 1.5, 2.0, 2.0, 4.0, 8.0);
  for (int i = 0; i < 7; ++i) {
    if (done1 && done2) break;
    if (!done1) {
      uv1 -= along * stride[i];
      e1 = Luma(uv1) - lEdge;
      done1 = abs(e1) >= threshold;
    }
    if (!done2) {
      uv2 += along * stride[i];
      e2 = Luma(uv2) - lEdge;
      done2 = abs(e2) >= threshold;
    }
  }
  float d1 = horizontal ? v_uv.x - uv1.x : v_uv.y - uv1.y;
  float d2 = horizontal ? uv2.x - v_uv.x : uv2.y - v_uv.y;
  bool nearer1 = d1 < d2;
  float offset = 0.5 - min(d1, d2) / (d1 + d2);
  bool centreDarker = lM < lEdge;
  if (((nearer1 ? e1 : e2) < 0.0) == centreDarker) offset = 0.0;
  // Lone bright or dark pixels (a thin line, a highlight's tip) blend with their surroundings.
  float average = (2.0 * (lN + lS + lE + lW) + lNE + lSW + lNW + lSE) / 12.0;
  float sub = clamp(abs(average - lM) / range, 0.0, 1.0);
  sub = (-2.0 * sub + 3.0) * sub * sub;
  offset = max(offset, sub * sub * 0.75);
  vec2 fin = v_uv;
  if (horizontal) fin.y += offset * across; else fin.x += offset * across;
  o_color = vec4(texture(u_scene, fin).rgb, 1.0);
}
)";

// Ball shadows and contact darkening, one camera-facing quad per ball that covers the ball, its
// surroundings and the stretch behind it away from the light. The quad is turned along that
// stretch, so it holds little more than the shadow can darken: every pixel of it reads the depth
// and rebuilds a surface point, and in a heap the quads of neighbours overlap many times. The
// simple form (u_simple) darkens only around each ball, in a quad of half the area or less.
inline constexpr const char* kSphereShadowVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_sphere;
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_toLight;
uniform float u_reach;
uniform float u_simple;
out vec4 v_sphere;
void main() {
  float r = a_sphere.w;
  // The shadow's run across the screen, from the ball away from the light.
  vec2 run = -vec2(dot(u_toLight, u_right), dot(u_toLight, u_up)) * u_reach * (1.0 - u_simple);
  float runLength = length(run);
  vec2 along = runLength > 1e-4 ? run / runLength : vec2(1.0, 0.0);
  vec2 across = vec2(-along.y, along.x);
  vec2 p = run * 0.5 + along * (a_corner.x * (runLength * 0.5 + r * 2.3)) +
           across * (a_corner.y * r * 2.3);
  vec3 world = a_sphere.xyz + u_right * p.x + u_up * p.y;
  v_sphere = a_sphere;
  gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// Rebuilds the surface point from the depth the scene left and multiplies the colour there by
// how much the ball hides of its sky (a sphere's ambient occlusion) and of the light (a soft
// shadow whose edge widens with distance).
inline constexpr const char* kSphereShadowFragment = R"(
in vec4 v_sphere;
uniform sampler2D u_depth;
uniform mat4 u_invViewProj;
uniform vec4 u_viewport;
uniform vec3 u_toLight;
uniform vec3 u_cameraPos;
uniform float u_reach;
uniform float u_shadowStrength;
uniform float u_contactStrength;
uniform float u_simple;
layout(location = 0) out vec4 o_color;
void main() {
  float depth = texelFetch(u_depth, ivec2(gl_FragCoord.xy), 0).r;
  vec2 ndc = (gl_FragCoord.xy - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;
  vec4 h = u_invViewProj * vec4(ndc, depth * 2.0 - 1.0, 1.0);
  vec3 P = h.xyz / h.w;
  vec3 N = cross(dFdx(P), dFdy(P));
  if (depth >= 1.0) discard;
  vec3 centre = v_sphere.xyz;
  float r = v_sphere.w;
  vec3 v = centre - P;
  float d = length(v);
  if (d < r * 1.03) discard;
  float nl = length(N);
  N = nl > 1e-8 ? N / nl : normalize(u_cameraPos - P);
  if (dot(N, u_cameraPos - P) < 0.0) N = -N;
  float ao = clamp(dot(N, v / d) * 0.7 + 0.3, 0.0, 1.0) * (r * r) / (d * d);
  ao *= 1.0 - smoothstep(r * 1.4, r * 2.2, d);
  float t = dot(v, u_toLight);
  float shadow = 0.0;
  if (t > 0.0 && u_simple < 0.5) {
    float perp = length(v - u_toLight * t);
    float soft = r * 0.15 + t * 0.22;
    shadow = 1.0 - smoothstep(r - soft, r + soft, perp);
    shadow *= 1.0 - smoothstep(u_reach * 0.55, u_reach, t);
    shadow *= clamp(dot(N, u_toLight) * 3.0 + 0.4, 0.0, 1.0);
  }
  float k = (1.0 - u_contactStrength * ao) * (1.0 - u_shadowStrength * shadow);
  o_color = vec4(vec3(k), 1.0);
}
)";

}  // namespace engine::shaders
