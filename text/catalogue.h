#pragma once
// The texts a player reads, by message id: the catalogue of the shown language, and the one place
// where a message's text is built from its id and arguments. The texts exchanged through the chat
// are no part of it (duel/chat_texts.h): the other player's program reads them.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "rules/messages.h"

namespace lumare {

// The message's text with "{0}", "{1}", … where its arguments go.
std::string_view message_pattern(msg id);

// Makes `into` read the message with its arguments: a number in decimal, a text as it is, a word
// as the catalogue writes it. An argument may not lie inside `into`.
void compose_message(std::string& into, msg id, std::initializer_list<msg_arg> args);
// The same written after what `into` holds; returns the Shift-JIS length of what it wrote.
std::size_t append_message(std::string& into, msg id, std::initializer_list<msg_arg> args);

// The same as a new text, for a dialog.
inline std::string message_text(msg id, std::initializer_list<msg_arg> args = {}) {
    std::string text;
    compose_message(text, id, args);
    return text;
}

}  // namespace lumare
