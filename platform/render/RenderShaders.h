/*
 * Holds the GLSL source that the renderer compiles into its mesh, particle and overlay programs,
 * each a vertex and fragment pair joined by the v_ variables, whose names and types must match.
 * The attribute locations are fixed here and repeated as plain numbers where the renderer sets up
 * its vertex arrays, and uniforms are looked up by name, so a change on one side needs the same
 * change on the other. The fragment stages write colour that is not multiplied by alpha, which is
 * what the renderer's source-alpha blending expects. Light directions point away from the light,
 * so the shaders negate them before shading.
 */
#pragma once
// GLSL bodies shared by desktop GL 3.3 and OpenGL ES 3.0 (GlProgram adds the version line).

namespace engine::shaders {

// Instanced meshes: per-vertex position, normal, uv, colour; per-instance model matrix, normal
// matrix and tint.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec4 a_normal0;
layout(location = 9) in vec4 a_normal1;
layout(location = 10) in vec4 a_normal2;
layout(location = 11) in vec4 a_tint;
uniform mat4 u_viewProj;
uniform float u_vertexColors;
uniform vec2 u_texScale;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(a_normal0.xyz, a_normal1.xyz, a_normal2.xyz) * a_normal;
  v_uv = a_uv * u_texScale;
  v_color = a_tint * mix(vec4(1.0), a_color, u_vertexColors);
  gl_Position = u_viewProj * world;
}
)";

// Soft lighting for toy-like glossy shapes: wrapped diffuse, a normalised Blinn-Phong
// highlight, a sky/ground reflection weighted by Schlick's Fresnel, and a rim that keeps the
// silhouette of a ball bright against dark backgrounds.
inline constexpr const char* kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec3 u_cameraPos;
uniform vec3 u_viewDir;
uniform float u_ortho;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform float u_smoothness;
uniform float u_metallic;
uniform float u_rim;
uniform float u_topLight;
uniform float u_unlit;
uniform float u_transparent;
uniform vec3 u_emission;
layout(location = 0) out vec4 o_color;
void main() {
  vec4 base = v_color * texture(u_texture, v_uv);
  if (u_unlit > 0.5) {
    o_color = vec4(base.rgb + u_emission, base.a);
    return;
  }
  vec3 N = normalize(v_normal);
  if (!gl_FrontFacing) N = -N;
  vec3 V = u_ortho > 0.5 ? -u_viewDir : normalize(u_cameraPos - v_world);
  vec3 L = -u_lightDir;
  float NdotL = dot(N, L);
  float NdotV = clamp(dot(N, V), 0.0, 1.0);
  float diffuse = clamp((NdotL + 0.15) / 1.15, 0.0, 1.0);
  float gloss = u_smoothness;
  vec3 H = normalize(L + V);
  float NdotH = max(dot(N, H), 0.0);
  float lit = smoothstep(-0.05, 0.25, NdotL);
  // A tight highlight for the shine and a broad one for the sheen around it.
  float sharp = exp2(gloss * 9.0 + 2.0);
  float broad = sharp * 0.08 + 2.0;
  float spec = (pow(NdotH, sharp) * (sharp + 8.0) * 0.0398 + pow(NdotH, broad) * 0.25 * gloss) * lit;
  vec3 F0 = mix(vec3(0.04), base.rgb, u_metallic);
  float fresnel = pow(1.0 - NdotV, 5.0);
  vec3 F = F0 + (vec3(1.0) - F0) * fresnel;
  vec3 R = reflect(-V, N);
  vec3 env = mix(u_ground, u_sky, smoothstep(-0.2, 0.7, R.y));
  float faceShade = 1.0 + u_topLight * (smoothstep(0.55, 0.95, N.y) - 0.5 * smoothstep(0.55, 0.95, -N.z));
  vec3 albedo = base.rgb * (1.0 - u_metallic) * faceShade;
  vec3 color = albedo * (u_ambient + u_lightColor * diffuse);
  color += u_lightColor * spec * mix(vec3(0.4), F0 + 0.6, 0.5) * gloss;
  color += env * F * gloss * 0.7;
  color += u_rim * pow(1.0 - NdotV, 3.0) * base.rgb * (u_sky + u_lightColor) * 0.5;
  color += u_emission;
  float alpha = base.a;
  if (u_transparent > 0.5) alpha = clamp(base.a + fresnel * 0.6 + spec * 0.25, 0.0, 1.0);
  o_color = vec4(color, alpha);
}
)";

// Particles: one quad per particle, spread in camera space; drawn as soft discs or as little
// shaded spheres.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 a_center;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
  vec3 world = a_center.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (a_center.w * 0.5);
  v_corner = a_corner;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// The corner runs from -1 to 1, so r2 is 0 in the middle and 2 at the quad's corners; dropping
// everything above 1 leaves a circle, and also keeps sqrt(1.0 - r2) real further down. The edge
// fades out between radius 0.8 and 1. A disc at radius 0.5 has r2 0.25 and keeps 0.875 of its
// alpha. A sphere gets its normal from the corner, bulging against u_forward towards the viewer,
// and its wrapped diffuse still gives 0.3 / 1.3, about 0.23, where the surface is side-on to the
// light.
inline constexpr const char* kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
uniform float u_sphere;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
layout(location = 0) out vec4 o_color;
void main() {
  float r2 = dot(v_corner, v_corner);
  if (r2 > 1.0) discard;
  float edge = 1.0 - smoothstep(0.8, 1.0, sqrt(r2));
  if (u_sphere < 0.5) {
    o_color = vec4(v_color.rgb, v_color.a * edge * (1.0 - 0.5 * r2));
    return;
  }
  vec3 N = normalize(u_right * v_corner.x + u_up * v_corner.y - u_forward * sqrt(1.0 - r2));
  vec3 L = -u_lightDir;
  float diffuse = clamp((dot(N, L) + 0.3) / 1.3, 0.0, 1.0);
  vec3 H = normalize(L - u_forward);
  float spec = pow(max(dot(N, H), 0.0), 64.0) * 0.8;
  vec3 color = v_color.rgb * (u_ambient + u_lightColor * diffuse) + u_lightColor * spec;
  o_color = vec4(color, v_color.a * edge);
}
)";

// The canvas overlay: textured, tinted triangles in screen pixels.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Multiplies the picture by the vertex colour, so a plain white texture gives a flat coloured
// shape through the same program. The vertex stage before it maps pixels to clip space with the
// origin at the bottom left: on a screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5, and y
// = 0 lands on the bottom edge at -1.
inline constexpr const char* kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

}  // namespace engine::shaders
