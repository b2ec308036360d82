// The show's fifteen GLSL programs, each read from its pair of files in data/.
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
extern ShaderProgram dustShader;

// The table of the programs: where each one's global lives, its name in
// messages and its two files.
struct DemoShaderFiles {
    ShaderProgram* program;
    const char* name;
    const char* vsPath;
    const char* fsPath;
};
enum { DEMO_SHADER_COUNT = 15 };
extern const DemoShaderFiles demoShaderTable[DEMO_SHADER_COUNT];

// Loads all fifteen in table order, each with an empty header. A second call
// loads them again into new program objects.
void demoLoadShaders();
