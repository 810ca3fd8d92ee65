#pragma once

// The article's single-line fields.
enum class ArticleText {
    Date,        // txtDate
    DateUpdated, // txtDateUpdated
    Title,       // txtTitle
    SubTitle,    // txtSubTitle
    WrittenBy,   // the edit text of cmbWrittenBy
};

// The three rich-text parts.
enum class ArticlePart { Header, Body, Footer };

// The four text fields of a picture slot.
enum class ImageField { Src, AltText, Border, Link };
