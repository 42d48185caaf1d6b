-- Pandoc filter for the plain-text manual (MAVO.TXT).
--
-- * A level-1 heading that opens the text is its title: in capitals,
--   underlined, without a number.
-- * The other headings of levels 1 and 2 get section numbers and an underline of "="
--   or "-", level 1 in capitals, so that they stand out in a text file.
-- * Inline code keeps single blanks where the Markdown breaks its lines.
-- * The comment <!-- contents --> becomes the list of level-1 sections.
-- * The code block after a comment <!-- example: PATH --> gets the text of
--   the file PATH (relative to the folder pandoc runs in), so that the text
--   manual always shows the example files as they are.

-- Inline code that the Markdown breaks across lines reads as one run of
-- text, with single blanks.
function Code(code)
  code.text = code.text:gsub("%s+", " ")
  return code
end

local function heading_text(numbers, level, header)
  local text = pandoc.utils.stringify(header)
  local number = tostring(numbers[1])
  if level == 2 then number = number .. "." .. tostring(numbers[2]) end
  text = number .. "  " .. text
  if level == 1 then text = text:upper() end
  return text
end

local function read_example(path)
  local file = io.open(path, "rb")
  if not file then error("example file not found: " .. path) end
  local text = file:read("a"):gsub("\r\n", "\n"):gsub("\n$", "")
  file:close()
  return text
end

function Pandoc(doc)
  local numbers = {0, 0}
  local contents = {}
  local blocks = {}
  local example = nil
  for index, block in ipairs(doc.blocks) do
    if index == 1 and block.t == "Header" and block.level == 1 then
      local text = pandoc.utils.stringify(block):upper()
      table.insert(blocks, pandoc.Plain({pandoc.Str(text), pandoc.LineBreak(),
                                         pandoc.Str(string.rep("=", utf8.len(text)))}))
    elseif block.t == "RawBlock" and block.format == "html" then
      local path = block.text:match("^<!%-%-%s*example:%s*(%S+)%s*%-%->$")
      if path then
        example = path
      elseif block.text:match("^<!%-%-%s*contents%s*%-%->$") then
        table.insert(blocks, "contents")
      end
    elseif block.t == "CodeBlock" and example then
      block.text = read_example(example)
      example = nil
      table.insert(blocks, block)
    elseif block.t == "Header" and block.level <= 2 then
      numbers[block.level] = numbers[block.level] + 1
      if block.level == 1 then numbers[2] = 0 end
      local text = heading_text(numbers, block.level, block)
      if block.level == 1 then table.insert(contents, text) end
      local rule = string.rep(block.level == 1 and "=" or "-", utf8.len(text))
      table.insert(blocks, pandoc.Plain({pandoc.Str(text), pandoc.LineBreak(), pandoc.Str(rule)}))
    else
      if example then error("no code block after the example comment for " .. example) end
      table.insert(blocks, block)
    end
  end
  for i, block in ipairs(blocks) do
    if block == "contents" then
      local lines = {}
      for _, text in ipairs(contents) do
        table.insert(lines, {pandoc.Str(text)})
      end
      blocks[i] = pandoc.LineBlock(lines)
    end
  end
  return pandoc.Pandoc(blocks, doc.meta)
end
