#include "help/help_texts.h"

#include <cstdio>
#include <cstdlib>

#include "base/diagnostics.h"
#include "packaging/inflater.h"
#include "platform/platform.h"

// The long help texts (help/texts/) are kept DEFLATE-compressed in the
// executables, packed at build time by help/pack_texts.py: as they stand
// they would be most of the launcher's read-only data, and the Windows
// executables have a size budget. A text is unpacked when it is printed.
struct PackedHelpText {
    const unsigned char* bytes;
    size_t length;
    size_t textLength;
};
#include "help_texts_packed.h"

// The version that -fullversion reports.
#define JLAUNCH_FULL_VERSION "1.4"

static const char kUsageHeader[] =
    "Usage: %s [-options] class [args...]\n"
    "           (to execute a class)\n"
    "   or  %s [-options] -jar jarfile [args...]\n"
    "           (to execute a jar file)\n"
    "\n"
    "where options include:\n";

// The text of a packed help text, as a new heap text. The texts are the
// launcher's own, checked by its tests, so they always unpack; were one
// damaged, it would print as the empty text.
static char* NewUnpackedText(const PackedHelpText& packed) {
    char* text = static_cast<char*>(AllocOrDie(packed.textLength + 1));
    bool whole = Inflate(packed.bytes, packed.length, reinterpret_cast<unsigned char*>(text), packed.textLength);
    text[whole ? packed.textLength : 0] = '\0';
    return text;
}

static const char kHelpFileName[] = "Xusage.txt";

// The VM help file is copied in pieces of at most this many bytes.
constexpr size_t kCopyPieceSize = 128;

// Lists the entries of one kind (Known or AliasedTo), in table order.
static void PrintVmTypeLines(const KnownVmTable& table, VmKind kind) {
    for (int i = 0; i < table.count; i++) {
        const KnownVm& entry = table.entries[i];
        if (entry.kind != kind) continue;
        if (kind == VmKind::Known) {
            WriteHelpText("    %s\t  to select the \"%s\" VM\n", entry.name, VmTypeOfName(entry.name));
        } else {
            WriteHelpText("    %s\t  is a synonym for the \"%s\" VM  [deprecated]\n", entry.name,
                          VmTypeOfName(entry.alias));
        }
    }
}

void PrintUsageText(const char* programName, const KnownVmTable& table) {
    WriteHelpText(kUsageHeader, programName, programName);
    // Every plain type first, then every synonym: the synonyms are the
    // deprecated names, listed after all the real ones.
    PrintVmTypeLines(table, VmKind::Known);
    PrintVmTypeLines(table, VmKind::AliasedTo);
    WriteHelpText("                  The default VM is %s.\n\n", VmTypeOfName(table.entries[0].name));
    char* summary = NewUnpackedText(kOptionSummary);
    WriteHelpText(summary, kPathListSeparator);
    std::free(summary);
}

// The paragraph that --help adds after the usage text, the options of
// today's java command: its conversions are the directory separator, then
// the separator of path lists twice (the option summary has that one once).
void PrintLongOptionHelp() {
    char* help = NewUnpackedText(kLongOptionHelp);
    WriteHelpText(help, kDirSeparator, kPathListSeparator, kPathListSeparator);
    std::free(help);
}

bool ExtendedHelpPath(TextBuffer path) {
    char* libraryPath = NewLoadedVmLibraryPath();
    bool known = libraryPath != nullptr && path.assign(libraryPath);
    std::free(libraryPath);
    if (!known || !path.cutAtLast(kDirSeparator)) {
        path.clear();
        return false;
    }
    const char separator[] = {kDirSeparator, '\0'};
    FixedText<kPathBufferSize> fileName;
    fileName.assign(separator);
    fileName.append(kHelpFileName);
    // On failure the text stays the library's directory.
    return path.append(fileName.text());
}

// The message for a help file that cannot be had. A path too long for the
// buffer is handled as a file that cannot be opened, since no call could
// open it through the buffer; the message still names the whole path that
// was meant, written out piece by piece. Without a loaded library's path
// there is only the file name to give.
static int ReportMissingHelpFile(bool pathFits, const char* path) {
    if (pathFits) {
        WriteErrorText("Can't open %s\n", path);
    } else if (path[0] != '\0') {
        WriteErrorText("Can't open %s%c%s\n", path, kDirSeparator, kHelpFileName);
    } else {
        WriteErrorText("Can't open %s\n", kHelpFileName);
    }
    return 1;
}

int PrintExtendedOptionHelp() {
    PathText path;
    bool pathFits = ExtendedHelpPath(path);
    FILE* file = pathFits ? OpenTextFile(path.text()) : nullptr;
    if (file == nullptr) return ReportMissingHelpFile(pathFits, path.text());
    FixedText<kCopyPieceSize + 1> piece;
    size_t read;
    while ((read = std::fread(piece.data(), 1, kCopyPieceSize, file)) > 0) {
        piece.terminateAfter(read);
        WriteHelpBytes(piece.text(), read);
    }
    std::fclose(file);
    return 0;
}

// Prints a packed text that has no conversions.
static void PrintPackedText(const PackedHelpText& packed) {
    char* text = NewUnpackedText(packed);
    WriteHelpText("%s", text);
    std::free(text);
}

void PrintDescriptorHelp() { PrintPackedText(kDescriptorHelp); }

void PrintAppendedJarHelp() { PrintPackedText(kAppendedJarHelp); }

void PrintFullVersion(const char* programName) {
    WriteVersionLine(FormatNewText("%s full version \"" JLAUNCH_FULL_VERSION "\"\n", programName));
}
