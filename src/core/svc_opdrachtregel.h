// The command line and the environment: program parameters, language, thread, version
// and the data directory with the paths of the files in it.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/types.h"

namespace kelvaro {

// The language in use: 0 NL, 1 EN, 2 DE. The settings layer sets it.
int HuidigeTaalIndex();
void ZetHuidigeTaalIndex(int taal);
std::string HuidigeTaalCode();  // "NL", "EN" or "DE"

// The program's parameters (argv[0], the program itself, is skipped).
void ZetProgramParameters(int argc, char** argv);
void ZetProgramParameters(std::vector<std::string> parameters);  // without the program
// The first parameter starting with Name (ignoring case), looking until the first empty
// one. Not found: "". Found: for a Name ending with ":" the rest after the first ":",
// else "ja".
std::string ParamValue(const std::string& Name);
bool IsTestMode();
bool IsMainThread();
void VerwerkBerichten();
std::string ProgramVersie();  // "major.minor.release"
std::string AppNaam();        // "Kelvaro"

// ---------------------------------------------------------------------------------------
// Paths

std::string ProgramDirectory();  // no trailing separator
// The data directory without trailing separator, created with its parents when missing.
// In order: ZetDataDirectory, the parameter "/DATA:" or "--data-dir=", the environment
// variable KELVARO_DATA_DIR, in test mode ProgramDirectory + "/data", else
// $XDG_DATA_HOME (default ~/.local/share) + "/Varnox/KelvaroApp", where ~ is $HOME or, when
// HOME is not set, the user's home directory in the password database. With neither, there
// is no data directory: the result is empty (never a shared folder), DataDirectoryProbleem
// says why, and the program and tools refuse to run.
std::string DataDirectory();
// The path DataDirectory gives, without creating the folder.
std::string DataDirectoryPad();
std::string DataPath();  // DataDirectory + "/"
// Overrides the data directory (tools and tests); an empty path removes the override.
void ZetDataDirectory(const std::string& pad);
// The home directory of the user in the password database (getpwuid_r); empty when it has
// none, or none that is an absolute path other than "/".
std::string ThuismapUitWachtwoorden();
// Tests: replaces the password database lookup; an empty function restores it.
void ZetThuismapBron(std::function<std::string()> bron);
// Why DataDirectory is empty, for the user.
std::string DataDirectoryProbleem();

std::string ObjectTypeNaam(TKvObjectType soort);
std::string ObjectBestandsNaam(TKvObjectType soort);
std::string ObjectBestandsPad(TKvObjectType soort);
std::string MessageHtmlPad();

}  // namespace kelvaro
