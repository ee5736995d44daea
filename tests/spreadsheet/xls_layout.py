#!/usr/bin/python3
"""Prints, as JSON, what an independent reader (xlrd) finds in the first sheet of an
Excel 97 workbook: its merged ranges, the heights of its rows and its manual page breaks,
and the format of each cell of the rows asked for (the font, the number format, the borders,
the alignment and the fill, colours as red, green and blue).
Rows and columns from 1, ranges with both ends included, heights in twips.
Usage: xls_layout.py WORKBOOK [FIRST-LAST ...]"""
import json
import sys

import xlrd


def colour(book, index):
    rgb = book.colour_map.get(index)
    return list(rgb) if rgb else None


def cell_format(book, xf):
    font = book.font_list[xf.font_index]
    number = book.format_map.get(xf.format_key)
    border, align, fill = xf.border, xf.alignment, xf.background
    return {
        "font": [font.name, font.height, font.weight, font.italic, font.underline_type, font.struck_out,
                 font.escapement, colour(book, font.colour_index)],
        "number": number.format_str if number else xf.format_key,
        "borders": [border.left_line_style, border.right_line_style, border.top_line_style,
                    border.bottom_line_style, border.diag_up, border.diag_down,
                    [colour(book, i) for i in (border.left_colour_index, border.right_colour_index,
                                               border.top_colour_index, border.bottom_colour_index)]],
        "alignment": [align.hor_align, align.vert_align, align.text_wrapped, align.shrink_to_fit,
                      align.rotation, align.indent_level, align.text_direction],
        "fill": [fill.fill_pattern, colour(book, fill.pattern_colour_index),
                 colour(book, fill.background_colour_index)],
    }


def main():
    book = xlrd.open_workbook(sys.argv[1], formatting_info=True, on_demand=True)
    sheet = book.sheet_by_index(0)
    merges = [[rlo + 1, clo + 1, rhi, chi] for rlo, rhi, clo, chi in sheet.merged_cells]
    heights = {str(row + 1): info.height for row, info in sheet.rowinfo_map.items()}
    # A break stands above the row of its index: that row starts the next page.
    breaks = [index + 1 for index, _, _ in sheet.horizontal_page_breaks]
    formats = {}
    for rows in sys.argv[2:]:
        first, last = (int(r) for r in rows.split("-"))
        for row in range(first, min(last, sheet.nrows) + 1):
            for col in range(sheet.row_len(row - 1)):
                xf = book.xf_list[sheet.cell_xf_index(row - 1, col)]
                formats["%d,%d" % (row, col + 1)] = cell_format(book, xf)
    json.dump({"merges": merges, "heights": heights, "pageStarts": breaks, "formats": formats}, sys.stdout)


if __name__ == "__main__":
    main()
