/*
 * Test data for turning editor bodies into page fragments. Each case pairs a body that holds block
 * elements (lists, headings, quotes, tables, preformatted text) with the exact fragment expected
 * from it. The strings keep the editor's CRLF line ends so that they can be compared byte for
 * byte. editorForm separates fragments expected to come back unchanged from the editor's document
 * from those that are not.
 */
#pragma once

// Editor bodies holding lists, headings, quotes and tables, with the page
// fragments they give.

#include <QString>

#include <ostream>

struct BlockCase {
    const char* name;
    QString body; // between "<BODY>" and "</BODY>", as the editor writes it
    QString fragment;
    // The fragment as the editor writes it: it comes back unchanged from
    // the editor's document.
    bool editorForm = true;

    // Printing only the name keeps gtest's parameter descriptions and failure output short instead
    // of dumping both long strings.
    friend void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }
};

// The fragments show the rules. A single paragraph loses its P tags and is separated from a
// neighbouring block by CRLF. Paragraphs in a row are joined by <BR><BR> and CRLF, so <P>a</P>
// then <P>b</P> gives a<BR><BR>\r\nb. Blocks and entities are kept as written. Only the last case
// sets editorForm to false.
inline const BlockCase kBlockCases[] = {
    {"list_between_paragraphs",
     "\r\n<P>前の段落</P>\r\n<UL>\r\n<LI>一</LI>\r\n<LI>二</LI></UL>\r\n<P>後の段落</P>",
     "前の段落\r\n<UL>\r\n<LI>一</LI>\r\n<LI>二</LI></UL>\r\n後の段落"},
    {"nested_lists_first_and_last",
     "\r\n<OL>\r\n<LI>a\r\n<UL>\r\n<LI>b</LI>\r\n<LI>c</LI></UL></LI>\r\n<LI>d</LI></OL>",
     "<OL>\r\n<LI>a\r\n<UL>\r\n<LI>b</LI>\r\n<LI>c</LI></UL></LI>\r\n<LI>d</LI></OL>"},
    {"list_after_a_heading",
     "\r\n<H1>見出し</H1>\r\n<UL>\r\n<LI>x</LI></UL>\r\n<P>a</P>\r\n<P>b</P>",
     "<H1>見出し</H1>\r\n<UL>\r\n<LI>x</LI></UL>\r\na<BR><BR>\r\nb"},
    {"empty_items", "\r\n<P>a</P>\r\n<UL>\r\n<LI><BR></LI>\r\n<LI>x</LI>\r\n<LI><BR></LI></UL>",
     "a\r\n<UL>\r\n<LI><BR></LI>\r\n<LI>x</LI>\r\n<LI><BR></LI></UL>"},
    {"japanese_lines_and_a_quote",
     "\r\n<P>春はあけぼの。<BR>やうやう白くなりゆく</P>\r\n<BLOCKQUOTE>山ぎは少し<BR>あかりて"
     "</BLOCKQUOTE>\r\n<P>&nbsp;</P>\r\n<P>夏は夜。</P>",
     "春はあけぼの。<BR>やうやう白くなりゆく\r\n<BLOCKQUOTE>山ぎは少し<BR>あかりて</BLOCKQUOTE>"
     "\r\n&nbsp;<BR><BR>\r\n夏は夜。"},
    {"table_and_preformatted",
     "\r\n<TABLE>\r\n<TBODY>\r\n<TR>\r\n<TD>1</TD>\r\n<TD>&lt;2&gt;</TD></TR></TBODY></TABLE>"
     "\r\n<PRE>a\r\n  b</PRE>",
     "<TABLE>\r\n<TBODY>\r\n<TR>\r\n<TD>1</TD>\r\n<TD>&lt;2&gt;</TD></TR></TBODY></TABLE>\r\n"
     "<PRE>a\r\n  b</PRE>"},
    {"headings_and_a_paragraph_with_attributes",
     "\r\n<H2 id=\"a\">二</H2>\r\n<P align=\"center\">中</P>\r\n<H3>三</H3>\r\n<P><B>太</B></P>",
     "<H2 id=\"a\">二</H2>\r\n<P align=\"center\">中</P>\r\n<H3>三</H3>\r\n<B>太</B>"},
    {"lower_case_tags_and_a_comment", "<p>a</p><!-- x --><ul><li>b</li></ul><p>c</p><p>d</p>",
     "a\r\n<!-- x -->\r\n<ul><li>b</li></ul>\r\nc<BR><BR>\r\nd", false},
};
