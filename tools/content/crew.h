// Who made the show, as the credits pictures name them. Every handle is made up.
#pragma once

struct Credit {
    const char* role;
    const char* handle;
};

const char* const CREW_NAME = "RUVEZOZE";
const char* const SHOW_NAME = "QUOB";

const Credit CREDIT_CODE = {"CODE", "ORVOKK"};
const Credit CREDIT_VISUALS = {"VISUALS", "KESTRELLE"};
const Credit CREDIT_MUSIC = {"MUSIC", "TANALUX"};
const Credit CREDIT_DIRECTION = {"DIRECTION", "WIMBRO"};
