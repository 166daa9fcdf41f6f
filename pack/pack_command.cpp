/*
 * Turns the pack command's arguments into one executable file: launcher first, JAR last.
 * RunPackCommand parses the options, lets PackExecutable build the result in memory and writes it
 * only after checking that the output is not one of the listed inputs. PackExecutable checks the
 * launcher's size stamp, then either rebuilds the resources of a Windows launcher or fills the
 * rows array of a POSIX one. Failures travel as PackError to RunPackCommand, which prints them and
 * returns 1.
 */
#include "pack/pack_command.h"

#include <cstdio>

#include "pack/file_io.h"
#include "pack/icon_file.h"
#include "pack/jar_layout.h"
#include "pack/launcher_file.h"
#include "pack/manifest_edit.h"
#include "pack/pack_error.h"
#include "pack/pe_image.h"
#include "pack/version_info.h"

namespace {

constexpr uint16_t kNeutralLanguage = 0;
const char16_t kRowsResourceName[] = u"JLAUNCH_ROWS";

// The rows to embed: those of the --rows file, then one line for each --row.
std::string ComposeRows(const PackOptions& options) {
    std::string rows;
    if (!options.rowsFile.empty()) {
        Bytes file = ReadWholeFile(options.rowsFile, "the rows file");
        // Taken byte for byte; without a --row even a missing last line feed stays missing.
        rows.assign(file.begin(), file.end());
    }
    for (const std::string& row : options.rows) {
        // A line break inside would turn one --row into several rows.
        if (row.find_first_of("\r\n") != std::string::npos) {
            throw PackError("--row takes one row: a line feed or carriage return cannot be part of it");
        }
        // Ends an unfinished last line of the file first: "a" in the file and --row b give "a",
        // line feed, "b", line feed.
        if (!rows.empty() && rows.back() != '\n') rows.push_back('\n');
        rows += row;
        rows.push_back('\n');
    }
    return rows;
}

// The name of the option of Windows resources that `options` give first, or null.
const char* FirstWindowsOnlyOption(const PackOptions& options) {
    if (!options.icons.empty()) return "--icon";
    if (options.productName) return "--product-name";
    if (options.fileDescription) return "--file-description";
    if (options.company) return "--company";
    if (options.copyright) return "--copyright";
    if (options.version) return "--version";
    if (options.executionLevel) return "--execution-level";
    // Tests whether the option was given, not its value: --no-dpi-aware is refused for a POSIX
    // launcher as well.
    if (options.dpiAware) return *options.dpiAware ? "--dpi-aware" : "--no-dpi-aware";
    return nullptr;
}

VersionInfo VersionOf(const PackOptions& options) {
    VersionInfo info;
    std::string text = options.version.value_or("0.0.0.0");
    info.version = ParseVersionNumbers(text);
    std::string fileName = FileNameOf(options.out);
    size_t dot = fileName.find_last_of('.');
    // "app.exe" gives "app" and "my.app.exe" gives "my.app". A name without a dot, or with its
    // only dot in front like ".exe", is kept whole so that the internal name does not become
    // empty.
    std::string internalName = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    // Options that were not given leave no string at all, while the strings added directly are
    // there in every case.
    auto add = [&](const char* name, const std::optional<std::string>& value) {
        if (value) info.strings.emplace_back(name, *value);
    };
    add("CompanyName", options.company);
    add("FileDescription", options.fileDescription);
    info.strings.emplace_back("FileVersion", text);
    info.strings.emplace_back("InternalName", internalName);
    add("LegalCopyright", options.copyright);
    info.strings.emplace_back("OriginalFilename", fileName);
    add("ProductName", options.productName);
    info.strings.emplace_back("ProductVersion", text);
    return info;
}

// The Windows launcher with its resources rebuilt.
Bytes PackWindowsLauncher(const Bytes& launcher, const PackOptions& options, const std::string& rows) {
    const std::string& what = options.launcher;
    PeImage image = ReadPeImage(launcher, what);
    // In a PE header 2 is a windowed program and 3 a console one.
    if (image.subsystem != 2 && image.subsystem != 3) {
        throw PackError(what + " is not a launcher of this project (not a console or windowed program)");
    }
    std::vector<IconImage> icons;
    for (const std::string& path : options.icons) {
        // The images of all --icon files join one list, in the order given, and later form a
        // single icon group.
        for (IconImage& icon : ReadIconImages(ReadWholeFile(path, "the icon"), path)) icons.push_back(std::move(icon));
    }
    // Each image gets a 16-bit resource id counted from 1, so 65,535 is the highest there is.
    if (icons.size() > 0xFFFF) throw PackError("the icons hold more than 65,535 images");
    VersionInfo version = VersionOf(options);

    std::vector<Resource> kept;
    const Resource* manifest = nullptr;
    std::vector<Resource> resources = ReadResources(launcher, image, what);
    // A type given as text is no match, whatever its id field holds.
    auto isType = [](const Resource& resource, uint16_t type) { return !resource.type.isText && resource.type.id == type; };
    for (const Resource& resource : resources) {
        if (isType(resource, kResourceManifest) && resource.name == ResourceName::Id(1)) {
            // The first manifest with id 1 is the one edited, and others with that id are dropped.
            // The pointer leads into `resources`, which must stay unchanged until the text is
            // copied below.
            if (manifest == nullptr) manifest = &resource;
            continue;
        }
        // The version is replaced every time, but the launcher's icons only if new ones were
        // given. Old rows go even when there are none to embed, so they cannot linger in the
        // result.
        bool replaced = isType(resource, kResourceVersion) ||
                        (!icons.empty() && (isType(resource, kResourceIcon) || isType(resource, kResourceIconGroup))) ||
                        (isType(resource, kResourceData) && resource.name == ResourceName::Text(kRowsResourceName));
        if (!replaced) kept.push_back(resource);
    }
    if (manifest == nullptr) throw PackError(what + " is not a launcher of this project (it has no manifest)");
    std::string manifestText(manifest->data.begin(), manifest->data.end());
    // Without either DPI option the launcher's own awareness decides, though its settings are
    // still rewritten in the editor's form.
    bool dpiAware = options.dpiAware.value_or(ManifestIsDpiAware(manifestText));
    // The level is not inherited: without --execution-level it becomes asInvoker whatever the
    // launcher's manifest says.
    std::string edited =
        EditManifest(manifestText, options.executionLevel.value_or(ExecutionLevel::AsInvoker), dpiAware);

    kept.push_back(Resource{ResourceName::Id(kResourceManifest), ResourceName::Id(1), kNeutralLanguage, 0,
                            Bytes(edited.begin(), edited.end())});
    kept.push_back(Resource{ResourceName::Id(kResourceVersion), ResourceName::Id(1), kNeutralLanguage, 0,
                            VersionInfoResource(version)});
    if (!icons.empty()) {
        for (size_t i = 0; i < icons.size(); i++) {
            // Three images get the ids 1, 2 and 3; the 1 passed to IconGroupResource below equals
            // the first of them and has to change with it.
            kept.push_back(Resource{ResourceName::Id(kResourceIcon), ResourceName::Id(static_cast<uint16_t>(i + 1)),
                                    kNeutralLanguage, 0, icons[i].data});
        }
        kept.push_back(Resource{ResourceName::Id(kResourceIconGroup), ResourceName::Id(1), kNeutralLanguage, 0,
                                IconGroupResource(icons, 1)});
    }
    if (!rows.empty()) {
        kept.push_back(Resource{ResourceName::Id(kResourceData), ResourceName::Text(kRowsResourceName),
                                kNeutralLanguage, 0, Bytes(rows.begin(), rows.end())});
    }
    // The order matters: new resources can change the file's size, which the stamp records, and
    // the checksum is computed over the file's bytes, the stamp among them.
    Bytes packed = ReplaceResources(launcher, image, kept, what);
    WriteSizeStamp(&packed);
    UpdatePeChecksum(&packed, image);
    return packed;
}

}  // namespace

Bytes PackExecutable(const PackOptions& options) {
    Bytes launcher = ReadWholeFile(options.launcher, "the launcher");
    // Comes before any other work, so a launcher that already carries a JAR or was altered is
    // refused here, and the later stamp writing can count on the marker.
    CheckSizeStamp(launcher, options.launcher);
    std::string rows = ComposeRows(options);
    Bytes jar;
    // The JAR is optional; without one, nothing is appended below. A file that is no JAR is
    // refused before the launcher is rebuilt.
    if (!options.jar.empty()) jar = JarToAppend(ReadWholeFile(options.jar, "the JAR"), options.jar);

    Bytes packed;
    if (LooksLikePe(launcher)) {
        packed = PackWindowsLauncher(launcher, options, rows);
    } else {
        // Refused instead of ignored, so nobody takes an icon or version for set when it is not.
        if (const char* option = FirstWindowsOnlyOption(options)) {
            throw PackError(std::string(option) + " applies to Windows launchers only; " + options.launcher +
                            " is a POSIX launcher, which has no resources");
        }
        // The rows go into space the launcher already has, so its checked size stamp still holds
        // and is not written again.
        packed = launcher;
        WritePosixRows(&packed, rows, options.launcher);
    }
    // Must come after the stamp is written. A launcher stamped 310,000 with a 50,000-byte JAR
    // makes a file of 360,000 bytes, and that difference is how the launcher notices the JAR.
    AppendBytes(&packed, jar);
    return packed;
}

int RunPackCommand(const std::vector<std::string>& arguments) {
    try {
        PackOptions options = ParsePackOptions(ExpandPackArgumentFiles(
            arguments, [](const std::string& path) { return ReadWholeFile(path, "the argument file"); }));
        // Help ends the command before a launcher or JAR is read.
        if (options.help) {
            std::fputs(kPackHelp, stdout);
            return 0;
        }
        Bytes packed = PackExecutable(options);
        std::vector<std::string> inputs = {options.launcher, options.jar, options.rowsFile};
        inputs.insert(inputs.end(), options.icons.begin(), options.icons.end());
        // Runs before the only write, so a clash leaves the input intact. Paths that were not
        // given are empty and skipped.
        for (const std::string& input : inputs) {
            if (!input.empty() && SameFile(input, options.out)) {
                throw PackError("--out " + options.out + " names an input file, which the pack command never changes");
            }
        }
        WriteNewFile(options.out, packed, true);
        return 0;
    } catch (const PackError& error) {
        // Flushes what was printed so far, so that it comes out ahead of the error message.
        std::fflush(stdout);
        std::fprintf(stderr, "jlaunch-pack: %s\n", error.what());
        return 1;
    }
}
