// The show's fourteen GLSL programs, each read from its pair of files in data/.
#pragma once
#include "render/shader.h"

extern ShaderProgram downShader;
extern ShaderProgram blurShader;
extern ShaderProgram ssaoShader;
extern ShaderProgram ssaoCombineShader;
extern ShaderProgram shadowMrtShader;
extern ShaderProgram backgroundShader;
extern ShaderProgram partikleShader;
extern ShaderProgram plasmaShader;
extern ShaderProgram alphafadeShader;
extern ShaderProgram dstruktShader;
extern ShaderProgram vtfssaoShader;
extern ShaderProgram obudeformShader;
extern ShaderProgram blurdepthShader;
extern ShaderProgram ssaoenviShader;

// Loads all fourteen in table order, each with an empty header. A second call
// loads them again into new program objects.
void demoLoadShaders();
