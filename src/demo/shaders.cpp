/*
 * Owns the program handles and fills them from a table that pairs each handle's address with its
 * files. The handles are 0 until demoLoadShaders has run, and binding 0 selects no program, so
 * loading must come before any pass.
 */
#include "demo/shaders.h"

ShaderProgram downShader;
ShaderProgram blurShader;
ShaderProgram ssaoShader;
ShaderProgram ssaoCombineShader;
ShaderProgram shadowMrtShader;
ShaderProgram backgroundShader;
ShaderProgram partikleShader;
ShaderProgram plasmaShader;
ShaderProgram alphafadeShader;
ShaderProgram dstruktShader;
ShaderProgram vtfssaoShader;
ShaderProgram obudeformShader;
ShaderProgram blurdepthShader;
ShaderProgram ssaoenviShader;
ShaderProgram dustShader;

// File names are spelled out because they don't always follow the program's name: "ssaocombine"
// reads ssaocombine2.fs. A row missing from the fixed count would be filled with nulls, and the
// loader would write through a null pointer.
const DemoShaderFiles demoShaderTable[DEMO_SHADER_COUNT] = {
    {&downShader, "down", "data/down.vs", "data/down.fs"},
    {&blurShader, "blur", "data/blur.vs", "data/blur.fs"},
    {&ssaoShader, "ssao", "data/ssao.vs", "data/ssao.fs"},
    {&ssaoCombineShader, "ssaocombine", "data/ssaocombine.vs", "data/ssaocombine2.fs"},
    {&shadowMrtShader, "shadowmrt", "data/shadow_mrt.vs", "data/shadow_mrt.fs"},
    {&backgroundShader, "background", "data/background_mrt.vs", "data/background_mrt.fs"},
    {&partikleShader, "partikle", "data/partikle.vs", "data/partikle.fs"},
    {&plasmaShader, "plasma", "data/plasma.vs", "data/plasma.fs"},
    {&alphafadeShader, "alphafade", "data/alphafade.vs", "data/alphafade.fs"},
    {&dstruktShader, "dstrukt", "data/dstrukt.vs", "data/dstrukt.fs"},
    {&vtfssaoShader, "vtfssao", "data/vtfssao.vs", "data/vtfssao.fs"},
    {&obudeformShader, "obudeform", "data/obudeform.vs", "data/obudeform.fs"},
    {&blurdepthShader, "blurdepth", "data/blurdepth.vs", "data/blurdepth.fs"},
    {&ssaoenviShader, "ssaoenvi", "data/ssaoenvi.vs", "data/ssaoenvi.fs"},
    {&dustShader, "dust", "data/dust.vs", "data/dust.fs"},
};

void demoLoadShaders()
{
    // The result is stored through the row's pointer, so the table itself can stay const.
    for (const DemoShaderFiles& row : demoShaderTable)
        *row.program = quobLoadShader(row.name, row.vsPath, row.fsPath, "");
}
