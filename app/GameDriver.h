#pragma once
// The game's own script commands and dump sections for the headless driver.
namespace eng {
class ScriptDriver;
}
void registerGameDriverExtensions(eng::ScriptDriver& driver);
