#pragma once
// Answers the program's Yes/No questions in a test: records every question
// and gives the scripted answers in order (No once they run out). A hook
// runs while a question is open, as the user would take their time. Warnings
// are recorded in told, those that wait for the user in toldAndWaited.
#include "platform/desktop/Prompt.h"

#include <QList>
#include <QString>
#include <functional>

class AnsweringPrompt : public platform::Prompt
{
public:
    struct Question
    {
        QString title;
        QString text;
    };

    AnsweringPrompt() { platform::setPrompt(this); }
    ~AnsweringPrompt() override { platform::setPrompt(nullptr); }

    bool askYesNo(QWidget *, const QString &title, const QString &text) override
    {
        asked.append({title, text});
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    void tell(QWidget *, const QString &title, const QString &text) override { told.append({title, text}); }

    void tellAndWait(QWidget *, const QString &title, const QString &text) override
    {
        toldAndWaited.append({title, text});
    }

    QList<Question> asked;
    QList<Question> told;
    QList<Question> toldAndWaited;
    QList<bool> answers;
    std::function<void()> whileAsking;
};
