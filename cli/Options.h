#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/RunSettings.h"
#include "run/Settings.h"

/// The command line of orvanta-cli as given.
struct CliOptions {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  /// --files-from: a list of files, one a line ("-" for standard input).
  std::optional<std::string> filesFrom;
  /// -0: the list holds names ended by NUL bytes instead of line ends.
  bool nulSeparated = false;
  std::optional<std::string> to;
  std::optional<std::string> pattern;
  /// "1", "1,2" or "2,1".
  std::optional<std::string> tags;
  std::optional<std::string> action;
  std::optional<std::string> spaces;
  std::optional<std::string> log;
  bool noLog = false;
  bool recursive = false;
  bool dryRun = false;
  bool json = false;
  bool save = false;
  bool quiet = false;
  bool verbose = false;

  /// `undo [--list] [RUN|LOG]`: empty for the last run.
  bool undo = false;
  bool undoList = false;
  std::string undoLog;
};

/// The exit statuses.
inline constexpr int ExitDone = 0;
inline constexpr int ExitProblems = 1;
inline constexpr int ExitUsage = 2;
/// 128 and the number of SIGINT, as a shell reports a program Ctrl+C ended.
inline constexpr int ExitInterrupted = 130;

/// True when the batch command renames single files in their own folders.
inline bool RenamesFiles(const CliOptions& options) {
  return !options.files.empty() || options.filesFrom.has_value();
}

/// Reads the command line into `options`. Returns an exit status when the
/// program ends here: after --help or --version (0), or a usage error,
/// which it reports on standard error (2).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CliOptions& options);

/// Says on standard error what is wrong with the command line; returns 2.
int ReportUsageError(const std::string& message);

/// The help text, as --help prints it.
std::string HelpText();

/// Adds the names that the list of --files-from holds to `options.files`.
/// False, with `problem` set, when the list cannot be read.
bool ReadFileList(CliOptions& options, std::string& problem);

/// What is wrong with a pattern that the window would still take: each "%"
/// followed by a letter that names no field, which stays in the name as
/// written. One warning a letter, empty when there is none.
std::vector<std::string> PatternWarnings(const std::string& pattern);

/// What a batch command does: the settings of its runs and its log.
struct BatchPlan {
  /// The settings of every run; its source folder is the first FOLDER.
  /// Its log is the command's, which spans every run.
  RunSettings settings;
  /// The source folders, made absolute.
  std::vector<std::string> folders;
  /// The files of --files, as given.
  std::vector<std::string> files;
  /// What --save stores: the settings as loaded, with the options given.
  StoredSettings stored;
};

/// The plan of a batch command: the options given over the stored
/// settings, over the window's start state where nothing is stored.
/// `startFolder` is the folder the program was started in.
BatchPlan MakePlan(const CliOptions& options, const std::optional<StoredSettings>& stored,
                   const std::string& startFolder);

/// Why the plan cannot be run as given: no folder given and none stored, or
/// a copy or a move into the folder the files come from. Empty when it can.
std::string PlanProblem(const CliOptions& options, const std::optional<StoredSettings>& stored,
                        const BatchPlan& plan);

/// `path` made absolute against `startFolder`, with "." and ".." taken out,
/// separators single and none at the end but for the root.
std::string AbsoluteFolder(const std::string& path, const std::string& startFolder);
