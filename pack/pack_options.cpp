/*
 * Turns command line arguments into a PackOptions in two steps. ExpandPackArgumentFiles first
 * replaces "@file" arguments by the texts in those files, then ParsePackOptions walks the flat
 * list and looks each name up in the table of OptionTable. The row it finds says whether a value
 * follows and holds the setter that stores it, so the rules on repeated, empty and conflicting
 * values sit in the setters, not in the loop. Problems found here leave as a PackError, and no
 * option's file is opened, so a bad path is not noticed at this stage.
 */
#include "pack/pack_options.h"

#include <cstdlib>

#include "options/argument_list.h"
#include "options/argument_text.h"
#include "pack/pack_error.h"

// The header's extern declaration gives this const array external linkage; without that include it
// would be private to this source file.
const char kPackHelp[] =
    "Usage: jlaunch-pack --launcher <file> --out <file> [options]\n"
    "       jlaunch-pack @<file>   (arguments read from the file, as a launcher reads an argument file)\n"
    "\n"
    "Makes an application executable from a launcher of this project (java.exe,\n"
    "javaw.exe or the POSIX java), as a new file; the inputs stay as they are.\n"
    "\n"
    "  --launcher <file>            the launcher as built: java.exe, javaw.exe or java\n"
    "  --out <file>                 the executable to write\n"
    "  --jar <app.jar>              a JAR to append, which the executable runs\n"
    "  --rows <descriptor file>     descriptor rows to embed (the rows of a .vuze file)\n"
    "  --row <text>                 one more row to embed, after those of --rows (may repeat)\n"
    "Windows launchers only:\n"
    "  --icon <file.ico|image.png>  the icon; the images of several --icon make one icon\n"
    "  --product-name <text>        the version information's ProductName\n"
    "  --file-description <text>    its FileDescription\n"
    "  --company <text>             its CompanyName\n"
    "  --copyright <text>           its LegalCopyright\n"
    "  --version <n[.n[.n[.n]]]>    the file and product version (missing numbers are 0;\n"
    "                               without it 0.0.0.0)\n"
    "  --execution-level asInvoker|highestAvailable|requireAdministrator\n"
    "                               the manifest's requested execution level (asInvoker)\n"
    "  --dpi-aware, --no-dpi-aware  declare per-monitor DPI awareness, or none (without\n"
    "                               either, as the launcher: javaw.exe aware, java.exe not)\n"
    "  --help                       this text\n"
    "\n"
    "A value may also follow its option after '=' (--out=MyApp.exe). OriginalFilename\n"
    "and InternalName come from the name of --out. Exit status 0 when the executable\n"
    "is written, 1 on bad input, with a message and no output file.\n";

// Keeps the order of the arguments: the texts of a file take the place of its "@file". What a file
// yields goes straight to the result and not through the loop again, so files that name each other
// cannot recurse.
std::vector<std::string> ExpandPackArgumentFiles(const std::vector<std::string>& arguments,
                                                 const std::function<Bytes(const std::string&)>& readFile) {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        // This test comes before the one for a single "@", or "@@literal" would be read as a file
        // named "@literal". One "@" is dropped and the rest kept.
        if (argument.size() >= 2 && argument[0] == '@' && argument[1] == '@') {
            expanded.push_back(argument.substr(1));
            continue;
        }
        // A lone "@" names no file and stays an ordinary argument, as does the empty string; the
        // size test also guards argument[0].
        if (argument.size() < 2 || argument[0] != '@') {
            expanded.push_back(argument);
            continue;
        }
        std::string path = argument.substr(1);
        Bytes text = readFile(path);
        ArgumentList list = EmptyArgumentList();
        bool closed = SplitArgumentText(reinterpret_cast<const char*>(text.data()), text.size(), &list);
        // Each text is copied into a std::string here, because the block that holds them is freed
        // next.
        for (int i = 0; i < list.count; i++) expanded.emplace_back(list.items[i]);
        if (list.count > 0) std::free(const_cast<char*>(list.items[0]));  // the block of all the texts
        std::free(list.items);
        // Thrown only after both frees, since the list is plain malloc memory that no destructor
        // would release.
        if (!closed) throw PackError("the argument file " + path + " ends inside a quote");
    }
    return expanded;
}

namespace {

using Setter = std::function<void(PackOptions*, const std::string&)>;

// For fields where the empty string means "not given". An empty value must therefore be refused:
// stored, it would look like a missing option, and a second use would pass the test for
// repetition.
void SetOnce(std::string* field, const std::string& value, const char* name) {
    if (!field->empty()) throw PackError(std::string(name) + " is given twice");
    if (value.empty()) throw PackError(std::string(name) + " needs a value that is not empty");
    *field = value;
}

// For fields where an empty text is a value of its own: "--company=" stores "", which differs from
// leaving the option out, and a second --company is still refused.
void SetOnce(std::optional<std::string>* field, const std::string& value, const char* name) {
    if (field->has_value()) throw PackError(std::string(name) + " is given twice");
    *field = value;
}

// Repeating the same choice is harmless and accepted; only the opposite one throws.
void SetDpiAware(PackOptions* options, bool aware) {
    if (options->dpiAware.has_value() && *options->dpiAware != aware) {
        throw PackError("--dpi-aware and --no-dpi-aware exclude each other");
    }
    options->dpiAware = aware;
}

// Compares with the names that ExecutionLevelName gives, so the accepted spellings have one
// source. The match is exact, case included; the message below lists the choices by hand and must
// follow a new level.
ExecutionLevel ParseExecutionLevel(const std::string& value) {
    for (ExecutionLevel level :
         {ExecutionLevel::AsInvoker, ExecutionLevel::HighestAvailable, ExecutionLevel::RequireAdministrator}) {
        if (value == ExecutionLevelName(level)) return level;
    }
    throw PackError("--execution-level " + value + ": expected asInvoker, highestAvailable or requireAdministrator");
}

// One row per option: its name, whether a value follows, and what it sets.
struct OptionRow {
    const char* name;
    bool takesValue;
    // Called with an empty string when takesValue is false; those setters ignore it.
    Setter set;
};

// Built on the first call and kept until the program ends, so pointers to its rows stay valid. A
// new option needs a row here, a field in PackOptions and a line in kPackHelp.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        {"--help", false, [](PackOptions* o, const std::string&) { o->help = true; }},
        {"--launcher", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->launcher, v, "--launcher"); }},
        {"--out", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->out, v, "--out"); }},
        {"--jar", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->jar, v, "--jar"); }},
        {"--rows", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->rowsFile, v, "--rows"); }},
        {"--row", true, [](PackOptions* o, const std::string& v) { o->rows.push_back(v); }},
        {"--icon", true,
         [](PackOptions* o, const std::string& v) {
             if (v.empty()) throw PackError("--icon needs a value that is not empty");
             o->icons.push_back(v);
         }},
        {"--product-name", true,
         [](PackOptions* o, const std::string& v) { SetOnce(&o->productName, v, "--product-name"); }},
        {"--file-description", true,
         [](PackOptions* o, const std::string& v) { SetOnce(&o->fileDescription, v, "--file-description"); }},
        {"--company", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->company, v, "--company"); }},
        {"--copyright", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->copyright, v, "--copyright"); }},
        {"--version", true, [](PackOptions* o, const std::string& v) { SetOnce(&o->version, v, "--version"); }},
        {"--execution-level", true,
         [](PackOptions* o, const std::string& v) {
             if (o->executionLevel.has_value()) throw PackError("--execution-level is given twice");
             o->executionLevel = ParseExecutionLevel(v);
         }},
        {"--dpi-aware", false, [](PackOptions* o, const std::string&) { SetDpiAware(o, true); }},
        {"--no-dpi-aware", false, [](PackOptions* o, const std::string&) { SetDpiAware(o, false); }},
    };
    return table;
}

}  // namespace

PackOptions ParsePackOptions(const std::vector<std::string>& arguments) {
    PackOptions options;
    for (size_t i = 0; i < arguments.size(); i++) {
        const std::string& argument = arguments[i];
        // Only the first "=" splits: "--row=a=b" gives the name "--row" and the value "a=b".
        // Without one, equals is npos and substr takes the whole argument as the name.
        size_t equals = argument.find('=');
        std::string name = argument.substr(0, equals);
        const OptionRow* row = nullptr;
        for (const OptionRow& candidate : OptionTable()) {
            if (name == candidate.name) row = &candidate;
        }
        if (row == nullptr) {
            // An empty argument ends up here too, as an unexpected one: compare finds no "-" in
            // it.
            throw PackError((argument.compare(0, 1, "-") == 0 ? "unknown option " : "unexpected argument ") + argument +
                            " (jlaunch-pack --help lists the options)");
        }
        std::string value;
        if (equals != std::string::npos) {
            if (!row->takesValue) throw PackError(name + " takes no value");
            value = argument.substr(equals + 1);
        } else if (row->takesValue) {
            // The next argument is taken as it stands, even when it looks like an option: "--row
            // -Xmx512m" stores "-Xmx512m", and "--out --jar" stores "--jar". The message is thus
            // only for an option at the very end.
            if (i + 1 == arguments.size()) throw PackError(name + " needs a value");
            value = arguments[++i];
        }
        row->set(&options, value);
    }
    // Checked after the loop, as the options may come in any order. --help lifts only this check;
    // an unknown option beside it has already thrown.
    if (!options.help && (options.launcher.empty() || options.out.empty())) {
        throw PackError(std::string(options.launcher.empty() ? "--launcher" : "--out") +
                        " is needed (jlaunch-pack --help lists the options)");
    }
    return options;
}
