/*
 * Keeps two process-wide askers and offers the comment to each in turn, handler first. The first
 * one that answers decides: it gives its text, or nothing when it cancelled. When neither answers,
 * the offered text comes back unchanged.
 */
#include "shell/CommentPrompt.h"

namespace vosk {
namespace {

struct CommentAskers {
    CommentAsker handler;
    CommentAsker presenter;
};

CommentAskers& Askers() {
    static CommentAskers askers;
    return askers;
}

}  // namespace

void SetCommentHandler(CommentAsker handler) {
    Askers().handler = std::move(handler);
}

void SetCommentPresenter(CommentAsker presenter) {
    Askers().presenter = std::move(presenter);
}

std::optional<std::string> AskComment(const std::string& offered) {
    for (const CommentAsker* asker : {&Askers().handler, &Askers().presenter}) {
        if (!*asker) continue;
        CommentReply reply = (*asker)(offered);
        if (!reply.answered) continue;
        if (!reply.accepted) return std::nullopt;
        return std::move(reply.text);
    }
    return offered;
}

}  // namespace vosk
