// The record's commands, which come with the input but are not the lesson's: undo (戻す),
// redo (進む), step (the end of a prepared lesson's step), next and previous (playing one). The runtime hands one over at
// the pass where it stands in the input by throwing RecordWordMet from the input operation;
// the recording console (record/recording_console.h) acts on it and asks again.
#pragma once

#include <string>
#include <string_view>

namespace zukei {

// The keyword of the PNG text chunk that holds a saved board's record, a key script.
constexpr std::string_view kRecordPngKeyword = "zukei-record";

// Open: a board dropped on the window, to replace the one shown (its path). Next and
// Previous play a prepared lesson step by step (次へ, 前へ). Clear: the board starts again
// from an empty record, as a followed class board does where the teacher opened a board
// (whose record then follows as actions). Play: a board chosen on the page, to be played
// step by step from its start (as Open, then as --play).
enum class RecordCommand { Undo, Redo, Step, Open, Next, Previous, Clear, Play };

struct RecordWordMet {
  RecordCommand command;
  std::string path;  // Open, Play: the file's path, or the page's name for a file it holds
};

}  // namespace zukei
