#pragma once

// The program has no file format: the document holds nothing and reads and writes nothing.
class CArchive;

class CTarvexDoc {
public:
    bool OnNewDocument() { return true; }
    void Serialize(CArchive& /*ar*/) {}
};
