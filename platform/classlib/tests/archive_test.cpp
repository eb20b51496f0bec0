// The archive's encodings, checked against bytes assembled by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "classlib/archive.h"
#include "classlib/collections.h"
#include "test_support/bytes.h"

namespace {

// One byte, for bytes assembled by hand.
std::string B(unsigned char byte) { return std::string(1, static_cast<char>(byte)); }

// Runs the given writes on a storing archive over a memory file and returns the bytes produced.
// The archive buffers its output, so it is closed, and its scope ended, before the file's data is
// read.
template <typename Fn>
std::string Store(Fn write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return std::string(file.Data().begin(), file.Data().end());
}

// Its data is a single LONG, so an object adds exactly four bytes after its tag; the byte counts
// in the tests below rest on this. The default constructor is needed by the CreateObject that
// IMPLEMENT_SERIAL defines.
class CNode : public CObject {
  DECLARE_SERIAL(CNode)
 public:
  CNode() = default;
  explicit CNode(LONG v) : m_value(v) {}
  void Serialize(CArchive& ar) override { SerializeValue(ar, m_value); }
  LONG m_value = 0;
};
IMPLEMENT_SERIAL(CNode, CObject, 1)

class CLeaf : public CNode {
  // Inherits Serialize and so has the same four bytes of data as CNode, but is written under its
  // own class name. It passes a request for CNode, while a CNode does not pass a request for
  // CLeaf.
  DECLARE_SERIAL(CLeaf)
};
IMPLEMENT_SERIAL(CLeaf, CNode, 1)

class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)
};
// Schema 2, unlike the other two classes, so that a tag carrying schema 1 can name a registered
// class and still be refused.
IMPLEMENT_SERIAL(CVersioned, CObject, 2)

TEST(ArchiveIntegers, AreLittleEndianOfTheirOwnWidth) {
  // The negative number checks two's complement: -2 comes out as FE FF FF FF. The time takes four
  // bytes, like a DWORD.
  const std::string bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0x89ABCDEF) << CTime(0x01020304);
  });
  EXPECT_EQ(bytes, B(0xAB) + Le16(0x1234) + Le32(0xFFFFFFFE) + Le32(0x89ABCDEF) + Le32(0x01020304));
}

TEST(ArchiveText, LengthPrefixIsOneByteThenSixteenThenThirtyTwoBits) {
  // The lengths sit on both sides of each change of form. 0xFF in the first byte announces a
  // 16-bit length, so 255 itself already needs the longer form; 65533 is the last length written
  // in 16 bits, and from 65534 on 0xFFFF announces a 32-bit one.
  struct Case {
    std::size_t length;
    std::string prefix;
  } cases[] = {
      {0, B(0x00)},
      {1, B(0x01)},
      {254, B(0xFE)},
      {255, B(0xFF) + Le16(255)},
      {65533, B(0xFF) + Le16(65533)},
      {65534, B(0xFF) + Le16(0xFFFF) + Le32(65534)},
      {70000, B(0xFF) + Le16(0xFFFF) + Le32(70000)},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    const std::string bytes = Store([&](CArchive& ar) { ar << CString(text.c_str()); });
    EXPECT_EQ(bytes, c.prefix + text) << "length " << c.length;

    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CString back;
    ar >> back;
    EXPECT_EQ(back.GetLength(), static_cast<int>(c.length)) << "length " << c.length;
    EXPECT_EQ(file.GetPosition(), bytes.size());
  }
}

TEST(ArchiveText, SixteenBitFormIsReadEvenForShortTexts) {
  // The writer would give three characters a one-byte prefix, so these bytes are built by hand to
  // show that the reader does not insist on the shortest form.
  const std::string bytes = B(0xFF) + Le16(3) + "abc";
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  CString back;
  ar >> back;
  EXPECT_EQ(back, "abc");
}

TEST(ArchiveText, KeepsHighBytesAndZeros) {
  // The length 4 is passed explicitly, since a string built from the bare literal would end at the
  // zero after "a".
  const std::string text("a\0\xE1\xFF", 4);
  const std::string bytes = Store([&](CArchive& ar) { ar << CString(text); });
  EXPECT_EQ(bytes, B(0x04) + text);
}

TEST(ArchiveWordArray, CountIsSixteenBitsThenThirtyTwoFrom0xFFFF) {
  // 0xFFFF in the 16-bit count announces a 32-bit one, so an array of exactly 0xFFFF words must
  // use the long form. Unlike a text length, 0xFFFE is still short.
  struct Case {
    DWORD count;
    std::string prefix;
  } cases[] = {
      {0, Le16(0)},
      {0xFFFE, Le16(0xFFFE)},
      {0xFFFF, Le16(0xFFFF) + Le32(0xFFFF)},
      {0x10000, Le16(0xFFFF) + Le32(0x10000)},
  };
  for (const Case& c : cases) {
    CWordArray words;
    words.SetSize(static_cast<int>(c.count));
    // The product wraps to 16 bits: in the largest array the last index, 65535, gives 458745,
    // which is stored as 65529. The check after loading applies the same cast.
    for (DWORD i = 0; i < c.count; ++i) words[static_cast<int>(i)] = static_cast<WORD>(i * 7);
    const std::string bytes = Store([&](CArchive& ar) { words.Serialize(ar); });
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.count) << "count " << c.count;
    EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << "count " << c.count;
    // The second word, 1 * 7, lies two bytes past the prefix; arrays of zero or one word do not
    // have it.
    if (c.count > 1) {
      EXPECT_EQ(bytes.substr(c.prefix.size() + 2, 2), Le16(7));
    }

    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CWordArray back;
    back.Serialize(ar);
    ASSERT_EQ(back.GetSize(), static_cast<int>(c.count));
    if (c.count) {
      EXPECT_EQ(back[static_cast<int>(c.count) - 1], static_cast<WORD>((c.count - 1) * 7));
    }
  }
}

// Builds the tag that introduces a class on its first use: 0xFFFF, the schema, the name's length
// and the name without a terminator. For "CNode" that is 2 + 2 + 2 + 5 = 11 bytes.
std::string NewClassTag(const char* name, std::uint16_t schema = 1) {
  return Le16(0xFFFF) + Le16(schema) + Le16(static_cast<std::uint16_t>(std::strlen(name))) + name;
}

TEST(ArchiveObjects, ClassesAndObjectsShareOneCounter) {
  CNode a(10), b(20);
  CLeaf leaf;
  leaf.m_value = 30;
  const std::string bytes = Store([&](CArchive& ar) {
    // The null pointer is written as a zero word and takes no number, so counting starts with
    // class CNode.
    ar << static_cast<const CObject*>(nullptr) << &a << &b << &a << &leaf << &b;
  });
  // a: class CNode gets 1, a gets 2; b: class tag 0x8001, gets 3; a again: 2;
  // leaf: class CLeaf gets 4, leaf 5; b again: 3.
  EXPECT_EQ(bytes, Le16(0) + NewClassTag("CNode") + Le32(10) + Le16(0x8001) + Le32(20) + Le16(2) +
                       NewClassTag("CLeaf") + Le32(30) + Le16(3));

  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  std::vector<CObject*> read;
  for (int i = 0; i < 6; ++i) read.push_back(ar.ReadObject(RUNTIME_CLASS(CNode)));
  EXPECT_EQ(read[0], nullptr);
  // Six reads give three distinct objects. Entries 3 and 5 repeat earlier pointers, so giving them
  // owners too would delete those objects twice.
  std::unique_ptr<CObject> ra(read[1]), rb(read[2]), rleaf(read[4]);
  EXPECT_EQ(static_cast<CNode*>(read[1])->m_value, 10);
  EXPECT_EQ(static_cast<CNode*>(read[2])->m_value, 20);
  EXPECT_EQ(read[3], read[1]);
  EXPECT_TRUE(read[4]->IsKindOf(RUNTIME_CLASS(CLeaf)));
  EXPECT_EQ(read[5], read[2]);
}

TEST(ArchiveObjects, IndexesFrom0x7FFFUseTheLongForm) {
  std::vector<std::unique_ptr<CNode>> nodes;
  // The class takes 1 and the 0x7FFF nodes take 2 to 0x8000, which puts the last node just past
  // the range of the short form.
  for (int i = 0; i < 0x7FFF; ++i) nodes.push_back(std::make_unique<CNode>(i));
  CLeaf late;
  const std::string bytes = Store([&](CArchive& ar) {
    for (auto& n : nodes) ar << static_cast<const CObject*>(n.get());  // CNode = 1, objects 2..0x8000
    ar << static_cast<const CObject*>(nodes.back().get());             // object 0x8000
    ar << static_cast<const CObject*>(nodes[0x7FFC].get());            // object 0x7FFE: still short
    ar << &late << &late;  // CLeaf = 0x8001, late = 0x8002
  });
  // After the first node, a new node costs the two-byte class tag 0x8001 and its four-byte value.
  const std::size_t perNode = 2 + 4;
  // Starts the position just past the nodes: 11 + 4 bytes for the first, then 32766 times 6, which
  // is 196611. Each slice then moves it on.
  std::size_t at = NewClassTag("CNode").size() + 4 + (0x7FFF - 1) * perNode;
  auto slice = [&](std::size_t n) {
    const std::string s = bytes.substr(at, n);
    at += n;
    return s;
  };
  // Index 0x8000 does not fit the short form, so the word 0x7FFF announces a 32-bit index.
  EXPECT_EQ(slice(6), Le16(0x7FFF) + Le32(0x8000));
  // Node 0x7FFC has index 0x7FFC + 2 = 0x7FFE, the largest that a single word can carry, as 0x7FFF
  // is the announcement itself.
  EXPECT_EQ(slice(2), Le16(0x7FFE));
  // A class met for the first time is written with its name however high the counter stands; only
  // references back to it change form.
  EXPECT_EQ(slice(NewClassTag("CLeaf").size() + 4), NewClassTag("CLeaf") + Le32(0));
  EXPECT_EQ(slice(6), Le16(0x7FFF) + Le32(0x8002));
  EXPECT_EQ(at, bytes.size());

  // A class past 0x7FFF is written 0x7FFF + index with bit 31.
  const std::string classRef = Store([&](CArchive& ar) {
    for (auto& n : nodes) ar << static_cast<const CObject*>(n.get());
    ar << &late;
    CLeaf second;
    ar << &second;
  });
  // The last ten bytes are the second leaf: the announcing word, class index 0x8001 with bit 31
  // set, and the value 0.
  EXPECT_EQ(classRef.substr(classRef.size() - 10), Le16(0x7FFF) + Le32(0x80008001) + Le32(0));

  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  std::vector<std::unique_ptr<CObject>> owned;
  // Reading gives out the same numbers in the same order, so the later references resolve. A null
  // class accepts objects of any class.
  for (int i = 0; i < 0x7FFF; ++i) owned.emplace_back(ar.ReadObject(nullptr));
  EXPECT_EQ(ar.ReadObject(nullptr), owned.back().get());
  EXPECT_EQ(ar.ReadObject(nullptr), owned[0x7FFC].get());
  std::unique_ptr<CObject> lateBack(ar.ReadObject(nullptr));
  EXPECT_EQ(ar.ReadObject(nullptr), lateBack.get());
}

// Reads one object and returns the cause of the archive exception, or 0 when the read succeeds. An
// object that was read is freed before returning.
int LoadCause(const std::string& bytes, const CRuntimeClass* requested = nullptr) {
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  try {
    std::unique_ptr<CObject> ob(ar.ReadObject(requested));
    return 0;
  } catch (const CArchiveException& e) {
    return e.m_cause;
  }
}

TEST(ArchiveObjects, BadReferencesFailTheRead) {
  // Some cases fail before any object data is needed, so their bytes may stop at the tag. The name
  // with a zero inside is six bytes long and would equal "CNode" if compared as a C string, so it
  // checks that the whole length counts.
  struct Case {
    const char* what;
    std::string bytes;
    const CRuntimeClass* requested;
    int cause;
  } cases[] = {
      {"unknown class name", NewClassTag("CNoSuchClass") + Le32(1), nullptr, CArchiveException::badClass},
      {"wrong schema", NewClassTag("CNode", 2) + Le32(1), nullptr, CArchiveException::badSchema},
      {"schema of another class", NewClassTag("CVersioned", 1), nullptr, CArchiveException::badSchema},
      {"class not of the requested kind", NewClassTag("CNode") + Le32(1), RUNTIME_CLASS(CLeaf),
       CArchiveException::badClass},
      {"object index never given", Le16(5), nullptr, CArchiveException::badIndex},
      {"class index never given", Le16(0x8003), nullptr, CArchiveException::badIndex},
      {"object index naming a class", NewClassTag("CNode") + Le32(1) + Le16(1), nullptr, CArchiveException::badIndex},
      {"name cut short", Le16(0xFFFF) + Le16(1) + Le16(40) + "CNo", nullptr, CArchiveException::endOfFile},
      {"object data cut short", NewClassTag("CNode") + Le16(7), nullptr, CArchiveException::endOfFile},
      {"class name with a zero inside", Le16(0xFFFF) + Le16(1) + Le16(6) + std::string("CNode\0", 6), nullptr,
       CArchiveException::badClass},
  };
  for (const Case& c : cases) {
    const std::string& bytes = c.bytes;
    // Index 1 belongs to the class only once an object has been read, and LoadCause reads just one
    // object, so this case needs two reads from the same archive.
    if (std::string(c.what) == "object index naming a class") {
      // Read the first object, then the bad reference.
      CMemFile file(bytes.data(), bytes.size());
      CArchive ar(&file, CArchive::load);
      std::unique_ptr<CObject> first(ar.ReadObject(nullptr));
      try {
        ar.ReadObject(nullptr);
        ADD_FAILURE() << c.what;
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, c.cause) << c.what;
      }
      continue;
    }
    EXPECT_EQ(LoadCause(bytes, c.requested), c.cause) << c.what;
  }
}

TEST(ArchiveHostileInput, ImpossibleLengthsFailWithoutAllocating) {
  // The prefixes promise far more than the input holds, or are themselves cut short, and the read
  // must end with endOfFile. 0xFFF0, for example, promises 65520 characters where three follow.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"4 GB text in 10 bytes", B(0xFF) + Le16(0xFFFF) + Le32(0xFFFFFFFF) + "abc"},
      {"64 KB text in a few bytes", B(0xFF) + Le16(0xFFF0) + "abc"},
      {"text length cut", B(0xFF) + B(0x10)},
      {"empty input", ""},
  };
  for (const Case& c : cases) {
    CMemFile file(c.bytes.data(), c.bytes.size());
    CArchive ar(&file, CArchive::load);
    CString s;
    try {
      ar >> s;
      ADD_FAILURE() << c.what;
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << c.what;
    }
  }

  // A count of 0x7FFFFFFF followed by a single word: loading must throw and leave the array empty,
  // not sized to the promised count.
  const std::string hugeCount = Le16(0xFFFF) + Le32(0x7FFFFFFF) + Le16(1);
  CMemFile file(hugeCount.data(), hugeCount.size());
  CArchive ar(&file, CArchive::load);
  CWordArray words;
  EXPECT_THROW(words.Serialize(ar), CArchiveException);
  EXPECT_EQ(words.GetSize(), 0);
}

TEST(ArchiveBuffer, ItemsCrossingTheBufferEdgeReadBack) {
  // Odd-sized texts push numbers across every 4,096-byte boundary.
  std::vector<CString> texts;
  // 37 and 700 share no factor, so the 300 lengths all differ; they run from 0 to at most 699. The
  // letter changes with the index, so neighbouring texts differ in content too.
  for (int i = 0; i < 300; ++i) texts.emplace_back(std::string(static_cast<std::size_t>(i * 37 % 700), 'a' + i % 26));
  const std::string bytes = Store([&](CArchive& ar) {
    for (int i = 0; i < 300; ++i) ar << texts[static_cast<std::size_t>(i)] << static_cast<LONG>(i * 1000003);
  });
  CMemFile file(bytes.data(), bytes.size());
  CArchive ar(&file, CArchive::load);
  for (int i = 0; i < 300; ++i) {
    CString s;
    LONG v;
    ar >> s >> v;
    ASSERT_EQ(s, texts[static_cast<std::size_t>(i)]) << i;
    ASSERT_EQ(v, i * 1000003) << i;
  }
  // One byte more than was written must fail, which shows that the items above used up the input
  // exactly.
  BYTE extra;
  EXPECT_THROW(ar >> extra, CArchiveException);
}

TEST(ArchiveModes, ReadingAStoringArchiveFails) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  BYTE b;
  try {
    // The direction is fixed when the archive is constructed, and a read against it must throw,
    // not return an unset byte.
    ar >> b;
    ADD_FAILURE();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
  }
}

TEST(RuntimeClasses, RegistryCreatesSerialisableClassesByName) {
  const CRuntimeClass* node = CRuntimeClass::FromName("CNode");
  ASSERT_EQ(node, RUNTIME_CLASS(CNode));
  // CreateObject returns a new object that belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CObject> made(node->CreateObject());
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CNode)));
  EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CLeaf)));
  EXPECT_TRUE(made->IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CVersioned)->m_wSchema, 2u);
  // CObject's class record is defined directly, without a registration object, so its name is not
  // found.
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr);
  const auto all = CRuntimeClass::RegisteredClasses();
  EXPECT_NE(std::find(all.begin(), all.end(), RUNTIME_CLASS(CLeaf)), all.end());
}

}  // namespace
