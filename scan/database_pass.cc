#include "scan/database_pass.h"

#include <memory>
#include <string>
#include <string_view>

#include "scan/failure_reason.h"
#include "scan/signature_record.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

// Put to the user when bd1.orv has gone or cannot be read since start-up; the path and
// the reason follow.
constexpr std::u16string_view kDatabaseUnreadable = u"Не удалось прочитать ";

// bd1.orv opened for reading in chunks.
Result<std::unique_ptr<FileReader>> OpenDatabase(FileSystemService& fs) {
  Result<FileObject> file = fs.GetFile(texts::kBd1Path);
  if (!file) return std::unexpected(std::move(file.error()));
  return fs.OpenRead(*file);
}

void ReportUnreadable(RunContext& run, const Error& error) {
  std::u16string text(kDatabaseUnreadable);
  text += texts::kBd1Path;
  text += u": ";
  text += DescribeFailure(error);
  text += u'.';
  run.ui().Tell(MessageKind::kWarning, text);
}

// The check of one record: a prompt when its file exists and is large enough, then the
// deletion decision. `prompt` is reused from record to record.
void CheckRecord(RunContext& run, const SignatureRecord& record, std::u16string& prompt) {
  FileSystemService& fs = run.fs();
  // Asking for the file answers whether it exists, and also why not: a folder on the way
  // that cannot be read leaves the record unchecked, which the run tells at its end.
  Result<FileObject> file = fs.GetFile(record.file_path);
  if (!file) {
    const ErrorCode code = file.error().code;
    if (code != ErrorCode::kNotFound && code != ErrorCode::kNotAFile)
      run.CannotCheck(record.file_path, file.error());
    return;
  }
  if (file->size < record.min_size) return;

  prompt.assign(record.file_path);
  prompt += u' ';
  prompt += texts::kMaybe;
  prompt += u"  ";
  prompt += record.threat_name;
  prompt += texts::kDeleteQuestion;
  fs.Pin(*file);
  run.Prompt(PromptKind::kFound, prompt, record.threat_name, record.file_path);
  run.DecideDeletion(*file);
}

}  // namespace

void RunDatabasePass(RunContext& run, const CodePage& code_page) {
  run.counters().records = 0;
  Result<std::unique_ptr<FileReader>> source = OpenDatabase(run.fs());
  if (!source) {
    ReportUnreadable(run, source.error());
    return;
  }

  SignatureReader reader(**source, code_page, run.profile_name());
  std::u16string prompt;
  while (reader.Next()) {
    // The checked figure shows checked + records at every position of the walk, and a record is counted
    // at its separator, after the positions of its own text: by the first record's prompt
    // the figure shows checked + 0 (unless the text begins with "##").
    if (run.counters().records == 0 && !reader.record_empty()) run.ShowChecked();
    run.TakeRecord();
    if (const SignatureRecord* record = reader.record()) CheckRecord(run, *record, prompt);
    run.ShowChecked();
  }
  // A text without a separator still shows its figure once, at the end of the walk; after
  // a record the figure is already the final one, and an empty text leaves it as it was.
  if (run.counters().records == 0 && reader.text_read()) run.ShowChecked();
  if (reader.error()) ReportUnreadable(run, *reader.error());
}

}  // namespace orvinta
