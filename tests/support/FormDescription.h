#pragma once

// The window's form description as the program reads it (app/Main.dfm through the
// platform's reader), so that the tests take the window's recorded places from it rather
// than copying them.
#include <fstream>
#include <sstream>
#include <string>

#include <QRect>

#include "platform/FormReader.h"

#ifndef CURVATRIX_SOURCE_DIR
#error "CURVATRIX_SOURCE_DIR must name the source tree (for app/Main.dfm)"
#endif

class FormDescription
{
public:
    FormDescription()
    {
        std::ifstream in(CURVATRIX_SOURCE_DIR "/app/Main.dfm");
        std::stringstream text;
        text << in.rdbuf();
        FRoot = ParseFormDescription(text.str(), "Main.dfm");
    }

    // An integer property of the root object (the window), such as "Left".
    int Root(const std::string& Property) const { return Value(FRoot, Property); }

    // The recorded rectangle of the object Name in its parent's client area (Left, Top,
    // Width, Height); an empty rectangle when there is no such object.
    QRect Bounds(const std::string& Name) const
    {
        QRect found;
        FindOwn(FRoot, Name, found);
        return found;
    }

    // The recorded rectangle of the object Name in design pixels of the window's client
    // area (its parents' places added up); an empty rectangle when there is no such object.
    QRect InClientArea(const std::string& Name) const
    {
        QRect found;
        Find(FRoot, Name, QPoint(), found);
        return found;
    }

private:
    static int Value(const TFormObject& Object, const std::string& Property)
    {
        for (const TFormObject::Property& p : Object.Properties)
            if (p.Path.size() == 1 && p.Path[0] == Property)
                return p.Value.AsInt32();
        return 0;
    }

    static bool Find(const TFormObject& Parent, const std::string& Name, QPoint Origin, QRect& Out)
    {
        for (const TFormObject& child : Parent.Children) {
            const QPoint at = Origin + QPoint(Value(child, "Left"), Value(child, "Top"));
            if (child.Name == Name) {
                Out = QRect(at, QSize(Value(child, "Width"), Value(child, "Height")));
                return true;
            }
            if (Find(child, Name, at, Out))
                return true;
        }
        return false;
    }

    static bool FindOwn(const TFormObject& Parent, const std::string& Name, QRect& Out)
    {
        for (const TFormObject& child : Parent.Children) {
            if (child.Name == Name) {
                Out = QRect(Value(child, "Left"), Value(child, "Top"), Value(child, "Width"),
                            Value(child, "Height"));
                return true;
            }
            if (FindOwn(child, Name, Out))
                return true;
        }
        return false;
    }

    TFormObject FRoot;
};
