#pragma once
// Asks the player for the comment of a saved game, the way message boxes are asked: offered in
// turn to the handler (automation, tests) and the presenter (a text field drawn in the game
// picture); with neither, the offered text is kept as it stands. Texts are UTF-8.
#include <functional>
#include <optional>
#include <string>

namespace vosk {

struct CommentReply {
    bool answered = false;  // false: let the next one in the chain ask
    bool accepted = false;  // false: cancelled
    std::string text;
};

using CommentAsker = std::function<CommentReply(const std::string& offered)>;

// An empty asker takes it away.
void SetCommentHandler(CommentAsker handler);
void SetCommentPresenter(CommentAsker presenter);

// The comment typed, or nothing when the player cancelled.
std::optional<std::string> AskComment(const std::string& offered);

}  // namespace vosk
