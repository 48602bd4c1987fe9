/*
 * Builds the keyword-to-prototype map from a fixed list that pairs each keyword with a factory for
 * its statement class. It then numbers the prototypes in map order to give their kind ids. Find
 * and KindIdOf are plain lookups, and Comment returns the prototype cached for ";" during
 * construction. Every prototype is built with the engine passed in and is owned by the map until
 * the table is destroyed.
 */
#include "script/engine/KeywordTable.h"

#include "script/statements/CommandAnimation.h"
#include "script/statements/CommandChain.h"
#include "script/statements/CommandChar.h"
#include "script/statements/CommandComment.h"
#include "script/statements/CommandCutin.h"
#include "script/statements/CommandDebug.h"
#include "script/statements/CommandDeleteVar.h"
#include "script/statements/CommandEffect.h"
#include "script/statements/CommandEnd.h"
#include "script/statements/CommandEndScroll.h"
#include "script/statements/CommandExec.h"
#include "script/statements/CommandFrame.h"
#include "script/statements/CommandGoto.h"
#include "script/statements/CommandHSV.h"
#include "script/statements/CommandHScroll.h"
#include "script/statements/CommandIf.h"
#include "script/statements/CommandInclude.h"
#include "script/statements/CommandLabel.h"
#include "script/statements/CommandMessage.h"
#include "script/statements/CommandMovie.h"
#include "script/statements/CommandMovie2.h"
#include "script/statements/CommandOverlay.h"
#include "script/statements/CommandPanel.h"
#include "script/statements/CommandPlayBGM.h"
#include "script/statements/CommandPlaySE.h"
#include "script/statements/CommandPlaySE2.h"
#include "script/statements/CommandPlayVoice.h"
#include "script/statements/CommandPragma.h"
#include "script/statements/CommandRotateBG.h"
#include "script/statements/CommandRotateFG.h"
#include "script/statements/CommandScreen.h"
#include "script/statements/CommandScroll.h"
#include "script/statements/CommandScrollAcc.h"
#include "script/statements/CommandScrollFG.h"
#include "script/statements/CommandSelect.h"
#include "script/statements/CommandSet.h"
#include "script/statements/CommandSetForeground.h"
#include "script/statements/CommandSetGlobal.h"
#include "script/statements/CommandSetTimer.h"
#include "script/statements/CommandShakeScreen.h"
#include "script/statements/CommandSqz.h"
#include "script/statements/CommandStage.h"
#include "script/statements/CommandTransition.h"
#include "script/statements/CommandVScroll.h"
#include "script/statements/CommandWScroll.h"
#include "script/statements/CommandWait.h"
#include "script/statements/CommandWaitAnimation.h"
#include "script/statements/CommandWaitBGM.h"
#include "script/statements/CommandWaitTimer.h"

namespace vosk {

namespace {

// Each instantiation is a plain function matching Registration::make, so the list can hold a
// pointer to it without building any object beforehand.
template <class T>
std::unique_ptr<CommandBase> Make(ScriptEngine* engine) {
    return std::make_unique<T>(engine);
}

// A keyword and the factory for its prototype; because both members are constant, the whole list
// below can be constexpr.
struct Registration {
    const char* keyword;
    std::unique_ptr<CommandBase> (*make)(ScriptEngine*);
};

// Every keyword with the class that handles it.
constexpr Registration kRegistrations[] = {
    {";", &Make<CommandComment>},
    {".label", &Make<CommandLabel>},
    {".select", &Make<CommandSelect>},
    {".panel", &Make<CommandPanel>},
    {".movie", &Make<CommandMovie>},
    {".movie2", &Make<CommandMovie2>},
    {".transition", &Make<CommandTransition>},
    {".stage", &Make<CommandStage>},
    {".setFG", &Make<CommandSetForeground>},
    {".char", &Make<CommandChar>},
    {".animation", &Make<CommandAnimation>},
    {".effect", &Make<CommandEffect>},
    {".message", &Make<CommandMessage>},
    {".HSVfilter", &Make<CommandHSV>},
    {".overlay", &Make<CommandOverlay>},
    {".screen", &Make<CommandScreen>},
    {".vscroll", &Make<CommandVScroll>},
    {".hscroll", &Make<CommandHScroll>},
    {".scroll", &Make<CommandScroll>},
    {".scrollFG", &Make<CommandScrollFG>},
    {".scrollAcc", &Make<CommandScrollAcc>},
    {".rotateBG", &Make<CommandRotateBG>},
    {".rotateFG", &Make<CommandRotateFG>},
    {".frame", &Make<CommandFrame>},
    {".cutin", &Make<CommandCutin>},
    {".wscroll", &Make<CommandWScroll>},
    {".endScroll", &Make<CommandEndScroll>},
    {".shakeScreen", &Make<CommandShakeScreen>},
    {".set", &Make<CommandSet>},
    {".setGlobal", &Make<CommandSetGlobal>},
    {".deleteVar", &Make<CommandDeleteVar>},
    {".goto", &Make<CommandGoto>},
    {".if", &Make<CommandIf>},
    {".playVoice", &Make<CommandPlayVoice>},
    {".playBGM", &Make<CommandPlayBGM>},
    {".playSE", &Make<CommandPlaySE>},
    {".playSE2", &Make<CommandPlaySE2>},
    {".wait", &Make<CommandWait>},
    {".setTimer", &Make<CommandSetTimer>},
    {".waitTimer", &Make<CommandWaitTimer>},
    {".waitAnimation", &Make<CommandWaitAnimation>},
    {".waitBGM", &Make<CommandWaitBGM>},
    {".pragma", &Make<CommandPragma>},
    {".exec", &Make<CommandExec>},
    {".sqz", &Make<CommandSqz>},
    {".chain", &Make<CommandChain>},
    {".end", &Make<CommandEnd>},
    {".debug", &Make<CommandDebug>},
    {"#include", &Make<CommandInclude>},
};

}  // namespace

KeywordTable::KeywordTable(ScriptEngine* engine) {
    // Since emplace never replaces an existing key, a repeated keyword would keep the first
    // prototype, and the later one would be destroyed at once.
    for (const Registration& row : kRegistrations)
        prototypes_.emplace(row.keyword, row.make(engine));
    // Kind ids are ranks in byte order, so they follow from the set of keywords alone.
    i32 id = 0;
    // std::map visits keys in ascending byte order, so "#" (0x23) sorts before "." (0x2E), which
    // sorts before ";" (0x3B). Capitals come before lowercase, which is why ".HSVfilter" gets 1.
    // Adding a keyword shifts the id of every keyword that sorts after it.
    for (auto& [keyword, prototype] : prototypes_) prototype->SetKindId(id++);
    // If ";" were missing, at would throw std::out_of_range here, so Comment can dereference
    // without a null check.
    comment_ = prototypes_.at(kCommentKeyword).get();
}

KeywordTable::~KeywordTable() = default;

const CommandBase* KeywordTable::Find(const std::string& keyword) const {
    const auto it = prototypes_.find(keyword);
    // The returned pointer is borrowed; the table keeps ownership, and the pointer stays valid as
    // long as the table does.
    return it == prototypes_.end() ? nullptr : it->second.get();
}

i32 KeywordTable::KindIdOf(const std::string& keyword) const {
    const CommandBase* prototype = Find(keyword);
    // -1 cannot clash with a real id, since the ids start at 0.
    return prototype ? prototype->GetKindId() : -1;
}

}  // namespace vosk
