#include "options/option_table.h"

#include <cstring>

// How to add an option: write its row below, at the place where it is to be
// tried (the first row that matches decides, so an Attached spelling that
// begins like another option's goes after it). The row says everything that
// every pass needs: the spelling; how the value is taken (ValueForm: Next or
// NextOrEquals for "--name <value>" and "--name=<value>", OptionalEquals for
// "--name" alone or "--name=<value>", Attached for "-name:<value>" spelt
// "-name:"); whether the options end after it (OptionEnd: StopsReading for
// one that ends the launch once answered); where it may stand (OptionScope);
// and its action. The expansion of argument files, the JDK_JAVA_OPTIONS check
// and the choice of the VM type follow the row as it stands.
//
// An option of the launcher's own (scope LauncherOwn) is allowed on the
// command line and in the descriptor's rows, refused in JDK_JAVA_OPTIONS,
// and never given to the VM: it gets an action of its own, TakeLauncherSettings
// (options/launcher_settings.h) takes it and its value out of the arguments
// before the runtime is looked for, and the step that acts on it reads it
// with FindLauncherSetting(launch.settings, <its action>). Any other option
// whose action is new is one case in the option parser
// (options/launcher_options.cpp), which carries out every other row.
namespace {

using VF = ValueForm;
using OE = OptionEnd;
using OS = OptionScope;
using OA = OptionAction;
using LR = LauncherRequest;

// A row of the parser's own that passes nothing to the VM, in every source.
constexpr OptionRow Own(const char* spelling, OA action, OE end = OE::GoesOn) {
    return {spelling, nullptr, VF::None, end, OS::Anywhere, action, LR::Launch};
}

// A request answered before the VM exists.
constexpr OptionRow Ask(const char* spelling, LR request, VF value = VF::None, OE end = OE::StopsReading) {
    return {spelling, nullptr, value, end, OS::Anywhere, OA::Request, request};
}

// A legacy option that the VM gets as `vmText`.
constexpr OptionRow Legacy(const char* spelling, const char* vmText) {
    return {spelling, vmText, VF::None, OE::GoesOn, OS::Anywhere, OA::VmTranslation, LR::Launch};
}

// An option whose value goes to the VM as "<vmName>=<value>" and asks for modules.
constexpr OptionRow Module(const char* spelling, const char* vmName, VF value = VF::NextOrEquals) {
    return {spelling, vmName, value, OE::GoesOn, OS::Anywhere, OA::ModuleValue, LR::Launch};
}

// A prefix whose rest is the value.
constexpr OptionRow Prefix(const char* spelling, OA action) {
    return {spelling, nullptr, VF::Attached, OE::GoesOn, OS::Anywhere, action, LR::Launch};
}

// A setting of the launcher's own, its value after "=" or as the next argument.
constexpr OptionRow Setting(const char* spelling, OA action, VF value = VF::NextOrEquals,
                            OS scope = OS::LauncherOwn) {
    return {spelling, nullptr, value, OE::GoesOn, scope, action, LR::Launch};
}

}  // namespace

const OptionRow kOptionRows[] = {
    // The classic launcher's options, in the order its parser tried them.
    {"-classpath", nullptr, VF::Next, OE::GoesOn, OS::Anywhere, OA::ClassPath, LR::Launch},
    {"-cp", nullptr, VF::Next, OE::GoesOn, OS::Anywhere, OA::ClassPath, LR::Launch},
    {"-jar", nullptr, VF::None, OE::GoesOn, OS::NamesWhatRuns, OA::JarFlag, LR::Launch},
    Ask("-help", LR::Usage),
    Ask("-h", LR::Usage),
    Ask("-?", LR::Usage),
    Own("-version", OA::Version, OE::StopsReading),
    Own("-showversion", OA::ShowVersion),
    Ask("-X", LR::ExtendedHelp),
    Ask("-jpifhelp", LR::DescriptorHelp),
    Ask("-exejarhelp", LR::AppendedJarHelp),
    Ask("-fullversion", LR::FullVersion),
    Legacy("-verbosegc", "-verbose:gc"),
    Legacy("-t", "-Xt"),
    Legacy("-tm", "-Xtm"),
    Legacy("-debug", "-Xdebug"),
    Legacy("-noclassgc", "-Xnoclassgc"),
    Legacy("-Xfuture", "-Xverify:all"),
    Legacy("-verify", "-Xverify:all"),
    Legacy("-verifyremote", "-Xverify:remote"),
    Legacy("-noverify", "-Xverify:none"),
    Prefix("-prof", OA::Profiling),
    Prefix("-ss", OA::OldMemorySize),
    Prefix("-oss", OA::OldMemorySize),
    Prefix("-ms", OA::OldMemorySize),
    Prefix("-mx", OA::OldMemorySize),
    Own("-checksource", OA::Retired),
    Own("-cs", OA::Retired),
    Own("-noasyncgc", OA::Retired),
    // The choice of another VM's directory, which leaves the arguments
    // before the parser reads them.
    Prefix("-XXaltjvm=", OA::SelectsVm),
    Prefix("-J-XXaltjvm=", OA::SelectsVm),
    // Today's options.
    {"--class-path", nullptr, VF::NextOrEquals, OE::GoesOn, OS::Anywhere, OA::ClassPath, LR::Launch},
    Module("--module-path", "--module-path"),
    Module("-p", "--module-path", VF::Next),
    Module("--upgrade-module-path", "--upgrade-module-path"),
    Module("--add-modules", "--add-modules"),
    Module("--limit-modules", "--limit-modules"),
    Module("--add-exports", "--add-exports"),
    Module("--add-opens", "--add-opens"),
    Module("--add-reads", "--add-reads"),
    Module("--patch-module", "--patch-module"),
    Module("--enable-native-access", "--enable-native-access"),
    {"-m", nullptr, VF::Next, OE::AfterValue, OS::NamesWhatRuns, OA::RunModule, LR::Launch},
    {"--module", nullptr, VF::NextOrEquals, OE::AfterValue, OS::NamesWhatRuns, OA::RunModule, LR::Launch},
    Ask("--source", LR::SourceFileMode, VF::NextOrEquals, OE::GoesOn),
    Own("--version", OA::LongVersion, OE::StopsReading),
    Own("--show-version", OA::LongShowVersion),
    Own("--dry-run", OA::DryRun),
    Own("--list-modules", OA::ListModules, OE::StopsReading),
    Ask("--help", LR::LongUsage),
    Own("--disable-@files", OA::DisablesArgumentFiles),
    // The launcher's own settings.
    {"--jlaunch-start-cache", nullptr, VF::OptionalEquals, OE::GoesOn, OS::LauncherOwn, OA::StartCache, LR::Launch},
    // The settings of a desktop application: the java command's splash
    // option, and the launcher's own.
    Setting("-splash:", OA::SplashImage, VF::Attached, OS::JavaSetting),
    Setting("--jlaunch-log", OA::OutputLog),
    Setting("--jlaunch-single-instance", OA::SingleInstance),
    Setting("--jlaunch-java-missing", OA::JavaMissingText),
    Setting("--jlaunch-java-download", OA::JavaDownload),
};

const int kOptionRowCount = sizeof(kOptionRows) / sizeof(kOptionRows[0]);

// Whether `argument` is written as `row` allows; *value as OptionReading has it.
static bool Matches(const OptionRow& row, const char* argument, const char** value) {
    size_t length = std::strlen(row.spelling);
    if (std::strncmp(argument, row.spelling, length) != 0) return false;
    const char* rest = argument + length;
    if (row.value == ValueForm::Attached) {
        *value = rest;
        return true;
    }
    if (*rest == '\0') return true;
    bool takesEquals = row.value == ValueForm::NextOrEquals || row.value == ValueForm::OptionalEquals;
    if (!takesEquals || *rest != '=') return false;
    *value = rest + 1;
    return true;
}

// Whether some row's spelling has `c` as its second character (every
// spelling is "-" and at least one more character): an argument whose second
// character is no row's matches no row, as most options for the VM (-D, -agentlib:)
// do not, and each pass reads it at one look. Made from the rows at the first
// call.
static bool SomeRowHasSecondCharacter(char c) {
    static bool made = false;
    static bool seen[256];
    if (!made) {
        for (const OptionRow& row : kOptionRows) seen[static_cast<unsigned char>(row.spelling[1])] = true;
        made = true;
    }
    return seen[static_cast<unsigned char>(c)];
}

bool TakesNextArgument(const char* argument) { return ReadOption(argument).valueFollows; }

OptionReading ReadOption(const char* argument) {
    OptionReading reading = {nullptr, nullptr, false, argument[0] != '-'};
    if (reading.endsOptions || !SomeRowHasSecondCharacter(argument[1])) return reading;
    for (const OptionRow& row : kOptionRows) {
        // A row whose second character differs cannot match: most rows are
        // passed by that one comparison.
        if (row.spelling[1] != argument[1] || !Matches(row, argument, &reading.value)) continue;
        reading.row = &row;
        bool needsValue = row.value == ValueForm::Next || row.value == ValueForm::NextOrEquals;
        reading.valueFollows = needsValue && reading.value == nullptr;
        reading.endsOptions = row.end == OptionEnd::AfterValue && !reading.valueFollows;
        return reading;
    }
    return reading;
}
