#pragma once

// The help topics of the program: a title and a text of paragraphs separated
// by an empty line (CR LF CR LF). The help dialog and the PDF guide both
// take them from here.

#include <QList>
#include <QString>

struct THelpTopic {
    QString title;
    QString text;
};

// Titles of the topics, as the screens ask for them.
extern const QString kTopicAvvio;             // launcher
extern const QString kTopicMovimenti;         // year selection and movement editor
extern const QString kTopicAnagrafica;        // registry editor
extern const QString kTopicCausali;           // causale editor
extern const QString kTopicExpMovimenti;      // movement export
extern const QString kTopicExpClienti;        // registry export
extern const QString kTopicExpCausali;        // causale export
extern const QString kTopicBilancio;          // daybook register
extern const QString kTopicInsoluti;          // unpaid payments menu
extern const QString kTopicRiepilogoInsoluti; // the three unpaid summaries
extern const QString kTopicStatistiche;       // statistics menu and charts

// Every topic, in the order of the guide.
const QList<THelpTopic>& HelpTopics();

// The text of the topic with that title; empty when there is none.
QString HelpTopicText(const QString& title);

// The paragraphs of a topic text.
QStringList HelpParagraphs(const QString& text);
